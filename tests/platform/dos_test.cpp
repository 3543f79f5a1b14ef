/*
 * Runs the DOS services against real files in a temporary host directory, which the tests change
 * through std::filesystem and then look at again through DOS paths, searches and handles. The
 * directory dir() is C:\D and also the current directory, so a file can be reached by a full or a
 * relative name. A refused call returns false and leaves its reason in lastError(). A search lives
 * in a FindState that findFirst fills and findNext moves on; readFound and readFoundMany read
 * through that same state. Fault plans and presenters are set on the services for a while and
 * taken off again before the test ends.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <fstream>
#include <span>
#include <thread>
#include <vector>

#include "platform/dos/dosimpl.h"
#include "platform/dos/presentedfiles.h"
#include "dostest.h"
#include "support/testnames.h"

namespace {

using namespace dostest;
using testing_support::readFile;
using testing_support::writeFile;

// Changes ASCII letters only, whatever the locale, so digits, the tilde and the dots of an alias
// stay as they are.
std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Names that do not fit DOS lose their unusable characters and get a numbered alias: "My Game
// (1984).tap" becomes MYGAME~1.TAP. GAME.TRD holds its own name already, so game.trd beside it has
// to become GAME~1.TRD.
TEST_F(DosTest, HostNamesAndDosNamesGoBothWays) {
  // Host names in host-name order, with the DOS name each must get.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"\x1b[2Jevil.trd", "2JEVIL~1.TRD"}, {".profile", "PROFIL~1"},       {"GAME.TRD", "GAME.TRD"},
      {"My Game (1984).tap", "MYGAME~1.TAP"}, {"README", "README"},        {"a\tb\rc.scr", "ABC~1.SCR"},
      {"game.trd", "GAME~1.TRD"},           {std::string(200, 'n') + "." + std::string(50, 'e'), "NNNNNN~1.EEE"},
      {"\xc3\xa9t\xc3\xa9.z80", "T~1.Z80"},
  };
  // Attributes are written in hex: 10 is a directory, 20 the archive bit, and 22 adds the hidden
  // bit, which a host name with a leading dot receives.
  std::string expected = "./10 ../10";
  for (auto& [host, name] : table) {
    writeFile(dir() / host, host);
    expected += " " + name + (host[0] == '.' ? "/22" : "/20");
  }
  EXPECT_EQ(list("C:\\D\\*.*", 0x37), expected);
  for (auto& [host, name] : table) {
    // Each file holds its own host name, so the bytes read back tell which file an alias led to.
    EXPECT_EQ(readDos("C:\\D\\" + name), host) << name;
    EXPECT_EQ(readDos("c:\\d\\" + lowerCase(name)), host) << name;
    EXPECT_EQ(dosServices.hostPath("C:\\D\\" + name), dir() / host) << name;
  }
}

TEST_F(DosTest, DosPathsStayOnTheirDrive) {
  fs::create_directory(dir() / "sub");
  writeFile(dir() / "sub" / "file.trd", "sub");
  writeFile(dir() / "README", "readme");
  // Lies in the drive's root, outside the current directory, so that paths with too many ".."
  // steps have something to find. From C:\D the first step reaches the root and the other two stay
  // there.
  writeFile(drive / "ROOT.TAP", "root");
  struct Case {
    const char* path;
    const char* content;  // or the error
  };
  // Error 2 is a missing name in a directory that exists. Error 3 is a path that cannot be walked:
  // no such directory, a file used as one, or a drive that is not mounted. Error 5 is a directory
  // where a file was asked for.
  const Case cases[] = {
      {"C:\\D\\README.", "readme"},        {"C:\\D\\readme", "readme"},
      {"README", "readme"},                {"C:README", "readme"},
      {"\\D\\SUB\\FILE.TRD", "sub"},       {"C:/D/SUB/FILE.TRD", "sub"},
      {"C:\\D\\SUB\\..\\README", "readme"}, {"C:\\D\\.\\SUB\\.\\FILE.TRD", "sub"},
      {"C:\\..\\..\\ROOT.TAP", "root"},    {"..\\..\\..\\ROOT.TAP", "root"},
      {"C:\\D\\NOPE", "<error 2>"},        {"C:\\NOPE\\README", "<error 3>"},
      {"C:\\D\\README\\X", "<error 3>"},   {"Q:\\README", "<error 3>"},
      {"C:\\D\\SUB", "<error 5>"},         {"C:\\D\\*.*", "<error 2>"},
      {"C:\\", "<error 5>"},
  };
  for (const Case& c : cases) EXPECT_EQ(readDos(c.path), c.content) << c.path;
}

TEST_F(DosTest, FindFirstMasksAndOrder) {
  writeFile(dir() / "PLAIN.TAP", std::string(100, 'p'));
  writeFile(dir() / ".hidden.tap", "h");
  writeFile(dir() / "RO.TAP", "r");
  // Without write permission the file must show the read-only bit, hence the attribute 21 below.
  fs::permissions(dir() / "RO.TAP", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(dir() / "SUBDIR");
  fs::create_directory(dir() / ".HIDDIR");
  fs::create_directory(dir() / "RODIR");
  fs::permissions(dir() / "RODIR", fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_EQ(mkfifo((dir() / "PIPE").c_str(), 0666), 0);
  // Neither a link to nothing nor a link to itself leads to a file or directory, so both must stay
  // out of every listing, as the pipe does. LINK.TAP has a real target and is listed like a file.
  fs::create_symlink("nowhere", dir() / "DANGLE.TRD");
  fs::create_symlink("LOOP", dir() / "LOOP");
  fs::create_symlink("PLAIN.TAP", dir() / "LINK.TAP");

  struct Case {
    const char* pattern;
    uint8_t mask;
    const char* expected;
  };
  // The mask only adds hidden entries and directories to the ordinary files. With 10 hex RODIR and
  // SUBDIR come in, but HIDDIR~1 needs the hidden bit 02 as well. Read-only files are listed even
  // with mask 0. The root listing has no "." or "..".
  const Case cases[] = {
      {"C:\\D\\*.*", 0x37,
       "./10 ../10 HIDDIR~1/12 HIDDEN~1.TAP/22 LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21 RODIR/11 SUBDIR/10"},
      {"C:\\D\\*.*", 0x00, "LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21"},
      {"C:\\D\\*.*", 0x10, "./10 ../10 LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21 RODIR/11 SUBDIR/10"},
      {"C:\\D\\*.*", 0x02, "HIDDEN~1.TAP/22 LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21"},
      {"C:\\D\\*.*", 0x08, "LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21"},
      {"*.TAP", 0x37, "HIDDEN~1.TAP/22 LINK.TAP/20 PLAIN.TAP/20 RO.TAP/21"},
      {"C:\\D\\RO.TAP", 0x37, "RO.TAP/21"},
      {"C:\\D\\rodir", 0x37, "RODIR/11"},
      {"C:\\D\\RODIR", 0x00, ""},
      {"C:\\D\\PIPE", 0x37, ""},
      {"C:\\D\\LOOP", 0x37, ""},
      {"C:\\*.*", 0x37, "D/10"},
      {"C:\\NOPE\\*.*", 0x37, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.pattern, c.mask), c.expected) << c.pattern << " " << int(c.mask);

  dos::FindState state;
  dos::FindResult result;
  ASSERT_TRUE(dosServices.findFirst("C:\\D\\LINK.TAP", 0, state, result));
  // The size is that of PLAIN.TAP, to which the link leads, not the length of the link itself.
  EXPECT_EQ(result.size, 100);
  // A name without wildcards matches once. Running out of matches and searching in a missing
  // directory must leave different errors.
  EXPECT_FALSE(dosServices.findNext(state, result));
  EXPECT_EQ(dosServices.lastError(), dos::errNoMoreFiles);
  EXPECT_FALSE(dosServices.findFirst("C:\\NOPE\\*.*", 0x37, state, result));
  EXPECT_EQ(dosServices.lastError(), dos::errPathNotFound);
}

// A search of a large directory is handed out in batches: a match far from the start is
// found, and entries that come or go between two find nexts are neither repeated nor
// skipped where they did not change.
TEST_F(DosTest, FindNextGoesOnPastChangesInALargeDirectory) {
  // Counting from 1000 keeps the numbers at four digits, so that the order of the names is also
  // the order of the numbers.
  for (int i = 0; i < 1000; ++i) writeFile(dir() / ("F" + std::to_string(1000 + i) + ".TXT"), "x");
  writeFile(dir() / "Z.TRD", "z");
  EXPECT_EQ(list("C:\\D\\*.TRD", 0), "Z.TRD/20");

  dos::FindState state;
  dos::FindResult result;
  std::vector<std::string> seen;
  for (bool found = dosServices.findFirst("C:\\D\\F*.TXT", 0, state, result); found;
       found = dosServices.findNext(state, result)) {
    seen.push_back(result.name);
    // F1299.TXT has just been reported, so the changes fall on both sides of the search's
    // position.
    if (seen.size() == 300) {
      fs::remove(dir() / "F1000.TXT");  // already handed out
      fs::remove(dir() / "F1900.TXT");  // still to come
      writeFile(dir() / "F1950a.TXT", "new");  // comes in the part still to be looked at
    }
  }
  std::vector<std::string> expected;
  // F1000.TXT stays in the expected list, since it was reported before it went. F1900.TXT went
  // before the search reached it.
  for (int i = 0; i < 1000; ++i)
    if (i != 900) expected.push_back("F" + std::to_string(1000 + i) + ".TXT");
  // With F1900.TXT left out, index 949 holds F1950.TXT and index 950 holds F1951.TXT, so the new
  // name goes between them. Its lower-case a is reported in upper case.
  expected.insert(expected.begin() + 950, "F1950A.TXT");
  EXPECT_EQ(seen, expected);
}

// The descriptors this process has open.
int openDescriptors() {
  // The descriptor used for this listing is counted too. That adds the same amount to each call,
  // so differences between two calls are still right.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A search that reads ahead the first 8 bytes after the first of each file, and one that
// reads nothing ahead. The first comes first: a search after another may find the
// statuses of settled files kept, and look at none of them.
dos::FoundRegion secondToNinth(const dos::FindResult&) { return {1, 8}; }
constexpr dos::RegionOfFound bothSearches[] = {secondToNinth, nullptr};

// The entry a search last reported is read where the search found it, in every batch,
// on the terms of an open for reading and writing, also where the search read it ahead.
TEST_F(DosTest, ReadFoundReadsTheEntryJustReported) {
  for (int i = 0; i < 600; ++i) {
    std::string name = "F" + std::to_string(1000 + i);
    // The contents repeat the name after a "#", so a read from offset 1 shows at once whether it
    // came from the right file.
    writeFile(dir() / (name + ".TXT"), "#" + name);
  }
  writeFile(dir() / "RO.TXT", "#RO");
  fs::permissions(dir() / "RO.TXT", fs::perms::owner_read);
  fs::create_directory(dir() / "SUB");
  for (dos::RegionOfFound readAhead : bothSearches) {
    dos::FindState state;
    dos::FindResult result;
    int read = 0;
    for (bool found = dosServices.findFirst("C:\\D\\*.*", 0x37, state, result, readAhead); found;
         found = dosServices.findNext(state, result)) {
      // Eight bytes are asked for, but "#F1000" has only five after the first, so done has to say
      // how many came.
      char bytes[8] = {};
      uint32_t done = 0;
      bool opened = dosServices.readFound(state, 1, bytes, sizeof bytes, done);
      bool file = result.name.starts_with('F');
      EXPECT_EQ(opened, file) << result.name;
      if (!file) {
        EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied) << result.name;  // ".", "..", SUB, RO.TXT
        continue;
      }
      EXPECT_EQ(std::string(bytes, done), result.name.substr(0, 5)) << result.name;
      ++read;
    }
    EXPECT_EQ(read, 600);
  }
  dos::FindState state;
  dos::FindResult result;
  // A search for one name, and an offset past the end of the file.
  ASSERT_TRUE(dosServices.findFirst("C:\\D\\F1599.TXT", 0, state, result));
  char bytes[4];
  // Starts at a wrong value, so that a call which leaves done alone is noticed.
  uint32_t done = 9;
  EXPECT_TRUE(dosServices.readFound(state, 0, bytes, sizeof bytes, done));
  EXPECT_EQ(std::string(bytes, done), "#F15");
  // Reading past the end counts as a successful read of no bytes, as with a file handle, and not
  // as an error.
  EXPECT_TRUE(dosServices.readFound(state, 100, bytes, sizeof bytes, done));
  EXPECT_EQ(done, 0u);
}

// The reads of a whole batch, made on two threads when the batch begins, give what
// readFound gives for each entry as it is reported, also where the directory changed
// between two batches or after the batch was looked at; so do those read ahead, where
// the search read them as it looked at the files. No file is held open.
dos::FoundRegion firstSix(const dos::FindResult&) { return {0, 6}; }

TEST_F(DosTest, ReadFoundManyGivesWhatReadFoundGives) {
  // Of the 700 files one goes before it is looked at, and three after: those are read only
  // where they were read ahead (as the even ones are, at offset 0).
  struct Case {
    dos::RegionOfFound readAhead;
    // In each of the three batches one file goes after it was looked at, and F1650.TXT goes
    // before. Without reading ahead 700 - 1 - 3 = 696 files are left to read; with it the three
    // are still served from memory, which gives 699.
    int read;  // files read
  };
  for (Case c : {Case{nullptr, 700 - 1 - 3}, Case{firstSix, 700 - 1}}) {
    SCOPED_TRACE(c.read);
    // The case before this one removed and rewrote files, so the directory is built afresh.
    fs::remove_all(dir());
    fs::create_directory(dir());
    for (int i = 0; i < 700; ++i) writeFile(dir() / ("F" + std::to_string(1000 + i) + ".TXT"), "#" + std::to_string(i));
    writeFile(dir() / "RO.TXT", "#RO");
    fs::permissions(dir() / "RO.TXT", fs::perms::owner_read);
    fs::create_directory(dir() / "SUB");
    int before = openDescriptors();
    dos::FindState state;
    dos::FindResult result;
    int batches = 0;
    int read = 0;
    int unread = 0;
    std::vector<dos::FoundRead> reads;
    // Maps a match's index to its place in reads, since the matches left out make the two run
    // apart.
    std::vector<int> readOf;  // each match's read; -1 for one left unread, as a scan leaves a screen
    std::vector<std::string> bytes;
    for (bool found = dosServices.findFirst("C:\\D\\*.*", 0x37, state, result, c.readAhead); found;
         found = dosServices.findNext(state, result)) {
      // state.next is the index after the match just reported, so 1 means that a new batch has
      // begun. This is the moment to read the whole batch at once.
      if (state.next == 1) {
        EXPECT_LE(openDescriptors(), before + 2);  // the directory searched, and the watch's
        ++batches;
        // The second batch has just been looked at, so F1600.TXT and F1650.TXT belong to the third
        // and the search must see them as they are from now on.
        if (batches == 2) {
          writeFile(dir() / "F1600.TXT", "#rewritten");  // in a batch still to come
          fs::remove(dir() / "F1650.TXT");
        }
        // A file of this batch that goes after it was looked at, before it is read.
        fs::remove(dir() / state.hostNames[10]);
        reads.clear();
        readOf.assign(state.matches.size(), -1);
        // Sized before the loop below takes pointers into these strings. Resizing the vector after
        // that would leave the reads writing to memory that is gone.
        bytes.assign(state.matches.size(), std::string(8, '\0'));
        for (size_t i = 0; i < state.matches.size(); ++i) {
          // Leaves out matches 5, 12, 19 and so on. Match 10, whose file was just removed, is not
          // among them, so the counts of files read stay exact.
          if (i % 7 == 5) continue;
          readOf[i] = static_cast<int>(reads.size());
          // The fields are the match, the offset, the number of bytes and where they go. Even
          // matches read from offset 0, the very region firstSix reads ahead; odd ones start one
          // byte later.
          reads.push_back({i, static_cast<uint32_t>(i % 2), 6, reinterpret_cast<uint8_t*>(bytes[i].data())});
        }
        dosServices.readFoundMany(state, reads);
      }
      int at = readOf[state.next - 1];
      if (at < 0) {
        // Files left out on purpose are counted apart, so that read + unread still covers each
        // file that was reported and could be read.
        unread += result.name.starts_with('F');
        continue;
      }
      const dos::FoundRead& many = reads[at];
      char alone[8] = {};
      uint32_t done = 0;
      bool opened = dosServices.readFound(state, many.offset, alone, many.count, done);
      // The single read is made only now, as its entry is reported, while the other was made when
      // the batch began. Both must agree on failures as well as on bytes.
      EXPECT_EQ(many.opened, opened) << result.name;
      EXPECT_EQ(bytes[many.match].substr(0, many.done), std::string(alone, done)) << result.name;
      // F1600.TXT is left out because its contents no longer follow its number. For the others
      // F1234.TXT holds "#234", and a read from offset 1 gives "234".
      if (opened && result.name.starts_with('F') && result.name != "F1600.TXT") {
        std::string whole = "#" + std::to_string(std::stoi(result.name.substr(1)) - 1000);
        EXPECT_EQ(std::string(alone, done), whole.substr(many.offset, many.count)) << result.name;
      }
      read += opened;
    }
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(read + unread, c.read);
    // Replacing the state lets go of the search, and with it of whatever descriptors it still
    // held.
    state = dos::FindState{};
    EXPECT_EQ(openDescriptors(), before);
  }
}

// A presenter is asked on the thread that searches alone, also where a batch's reads are
// shared by two threads, and its files read as readFound reads them. A search that reads
// ahead gives it the first bytes it wants of each file, read on either thread.
TEST_F(DosTest, ReadFoundManyAsksThePresenterOnTheSearchingThread) {
  struct Shown final : dos::PresentedFiles {
    // Taken when the object is made, on the test's own thread, which is also the one that calls
    // findFirst and findNext.
    std::thread::id asker = std::this_thread::get_id();
    bool elsewhere = false;
    int prefixes = 0;  // looks given the file's first bytes
    bool mayPresent(const std::string& name) const override { return name.ends_with(".P"); }
    uint32_t prefixWanted(const std::string&, int64_t) const override { return 3; }
    dos::Presentation look(const dos::HostFileRef& file) override {
      elsewhere |= std::this_thread::get_id() != asker;
      // The prefix is empty when the search did not read ahead. Otherwise it holds at most the
      // three bytes asked for: "#23" for F1234.P, and just "#5" for F1005.P... counted so that the
      // test can tell both ways apart.
      if (!file.prefix.empty()) {
        EXPECT_EQ(std::string(file.prefix.begin(), file.prefix.end()),
                  "#" + std::to_string(std::stoi(file.name.substr(1)) - 1000).substr(0, 2))
            << file.name;
        ++prefixes;
      }
      return {true, 4, false};
    }
    bool readAt(const dos::HostFileRef& file, uint32_t offset, std::span<uint8_t> into, uint32_t& done) override {
      elsewhere |= std::this_thread::get_id() != asker;
      std::string shown = "<" + file.name.substr(0, 4) + ">";
      // Serves a text of its own in place of the file's bytes, cut to what is left after the
      // offset. For F1234.P it is "<F123>"; eight bytes from offset 1 give the five bytes "F123>".
      done = offset < shown.size() ? std::min<uint32_t>(into.size(), shown.size() - offset) : 0;
      // The start is held at the end of the text, because an offset beyond it would form an
      // iterator outside the string.
      std::copy_n(shown.begin() + std::min<size_t>(offset, shown.size()), done, into.begin());
      return true;
    }
    bool contents(const dos::HostFileRef&, std::vector<uint8_t>&) override { return false; }
    uint16_t takeBack(const std::string&, const struct stat&, std::span<const uint8_t>) override { return 0; }
    void formRenamed(const std::string&) override {}
  } shown;
  for (int i = 0; i < 600; ++i)
    writeFile(dir() / ("F" + std::to_string(1000 + i) + (i % 5 != 0 ? ".P" : ".TXT")), "#" + std::to_string(i));
  dosServices.setPresentedFiles(&shown);
  for (dos::RegionOfFound readAhead : bothSearches) {
    SCOPED_TRACE(readAhead != nullptr);
    // Counted for each search alone; elsewhere is left to gather over both.
    shown.prefixes = 0;
    dos::FindState state;
    dos::FindResult result;
    std::vector<dos::FoundRead> reads;
    std::vector<std::string> bytes;
    int presented = 0;
    for (bool found = dosServices.findFirst("C:\\D\\*.*", 0x37, state, result, readAhead); found;
         found = dosServices.findNext(state, result)) {
      if (state.next == 1) {
        reads.assign(state.matches.size(), {});
        bytes.assign(state.matches.size(), std::string(8, '\0'));
        // Starts at offset 1 and fills the eight bytes of its string at most, so each read has its
        // own room and two threads never write to the same place.
        for (size_t i = 0; i < reads.size(); ++i) reads[i] = {i, 1, 8, reinterpret_cast<uint8_t*>(bytes[i].data())};
        dosServices.readFoundMany(state, reads);
      }
      const dos::FoundRead& many = reads[state.next - 1];
      char alone[8] = {};
      uint32_t done = 0;
      EXPECT_EQ(many.opened, dosServices.readFound(state, 1, alone, sizeof alone, done)) << result.name;
      EXPECT_EQ(bytes[state.next - 1].substr(0, many.done), std::string(alone, done)) << result.name;
      if (result.name.ends_with(".P")) {
        EXPECT_EQ(std::string(alone, done), result.name.substr(0, 4) + ">");
      }
      presented += result.name.ends_with(".P");
    }
    // One file in five is a plain .TXT, which leaves 480 of the 600 to the presenter.
    EXPECT_EQ(presented, 480);
    // Exactly 480 also means that no presented file was looked at twice with its first bytes at
    // hand.
    EXPECT_EQ(shown.prefixes, readAhead != nullptr ? 480 : 0);
  }
  // The services keep using the presenter they were given, and shown ends with this test, so it is
  // taken off first.
  dosServices.setPresentedFiles(nullptr);
  EXPECT_FALSE(shown.elsewhere);
}

TEST_F(DosTest, ReadOnlyFileRefusesWritingEvenToRoot) {
  writeFile(dir() / "RO.TRD", "keep");
  writeFile(dir() / "OTHER.TRD", "other");
  fs::permissions(dir() / "RO.TRD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.open("C:\\D\\RO.TRD", dos::OpenMode::read, handle));
  EXPECT_TRUE(dosServices.close(handle));
  // Write permission on the file is what counts here, also for a root user, to whom the host
  // itself would grant the open.
  for (auto mode : {dos::OpenMode::write, dos::OpenMode::readWrite}) {
    EXPECT_FALSE(dosServices.open("C:\\D\\RO.TRD", mode, handle));
    EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied);
  }
  EXPECT_FALSE(dosServices.create("C:\\D\\RO.TRD", handle));
  EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied);
  // On the host, removing or replacing a file depends on its directory and not on the file's own
  // permissions, so these refusals have to be made by the DOS services themselves.
  EXPECT_FALSE(dosServices.erase("C:\\D\\RO.TRD"));
  EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied);
  EXPECT_FALSE(dosServices.rename("C:\\D\\OTHER.TRD", "C:\\D\\RO.TRD"));
  EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied);
  EXPECT_EQ(readFile(dir() / "RO.TRD"), "keep");
  EXPECT_EQ(readFile(dir() / "OTHER.TRD"), "other");
}

TEST_F(DosTest, FifosAndLinkLoopsAreNeverOpenedOrWaitedOn) {
  // Opening a pipe for reading waits on the host until a writer comes, so a service that opened it
  // first and looked afterwards would hang this test.
  ASSERT_EQ(mkfifo((dir() / "PIPE").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo((dir() / "PIPE.TRD").c_str(), 0666), 0);
  fs::create_symlink("B", dir() / "A");
  fs::create_symlink("A", dir() / "B");
  fs::create_symlink("missing.trd", dir() / "DANGLE");
  // A link to the directory it stands in. It may be followed any number of times and leads to the
  // same listing, so it counts as a directory and not as a loop.
  fs::create_symlink(".", dir() / "UP");
  writeFile(dir() / "X.TRD", "x");
  EXPECT_EQ(list("C:\\D\\*.*", 0x37), "./10 ../10 UP/10 X.TRD/20");
  EXPECT_EQ(list("C:\\D\\UP\\UP\\UP\\*.*", 0x37), "./10 ../10 UP/10 X.TRD/20");
  dos::Handle handle = 0;
  for (const char* path : {"C:\\D\\PIPE", "C:\\D\\PIPE.TRD", "C:\\D\\A", "C:\\D\\DANGLE"}) {
    for (auto mode : {dos::OpenMode::read, dos::OpenMode::write, dos::OpenMode::readWrite})
      EXPECT_FALSE(dosServices.open(path, mode, handle)) << path;
    // Creating through DANGLE must fail rather than make the file the link names, and renaming
    // onto any of these must leave X.TRD where it is.
    EXPECT_FALSE(dosServices.create(path, handle)) << path;
    EXPECT_FALSE(dosServices.erase(path)) << path;
    EXPECT_FALSE(dosServices.rename("C:\\D\\X.TRD", path)) << path;
  }
  EXPECT_FALSE(fs::exists(dir() / "missing.trd"));  // the dangling link was not followed
  EXPECT_EQ(readFile(dir() / "X.TRD"), "x");
  EXPECT_TRUE(fs::is_fifo(dir() / "PIPE"));
}

TEST_F(DosTest, CreateKeepsTheCaseItWasGiven) {
  writeFile(dir() / "NEW.TXT", "old");
  fs::create_directory(dir() / "SUBDIR");
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.create("C:\\D\\Velmora!.Swp", handle));
  uint32_t done = 0;
  EXPECT_TRUE(dosServices.write(handle, "swap", 4, done));
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_EQ(readFile(dir() / "Velmora!.Swp"), "swap");
  EXPECT_EQ(readDos("C:\\D\\VELMORA!.SWP"), "swap");

  // The lower-case name finds the file already there, so that one is emptied under its old host
  // name and no second file appears beside it.
  ASSERT_TRUE(dosServices.create("C:\\D\\new.txt", handle));  // the existing file, truncated
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_EQ(readFile(dir() / "NEW.TXT"), "");
  EXPECT_FALSE(fs::exists(dir() / "new.txt"));

  // A trailing dot means an empty extension, and the host file is made without the dot.
  ASSERT_TRUE(dosServices.create("dump.", handle));  // relative, in the current directory
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_TRUE(fs::is_regular_file(dir() / "dump"));
  // Host-name order puts upper-case letters before lower-case ones, so dump comes last although
  // DOS shows it as DUMP. With mask 0 SUBDIR is left out.
  EXPECT_EQ(list("C:\\D\\*.*", 0), "NEW.TXT/20 VELMORA!.SWP/20 DUMP/20");

  struct Refusal {
    const char* path;
    uint16_t error;
  };
  // A name that DOS could not hold is refused and not shortened: one with a blank, one of more
  // than eight letters, one with a wildcard. An existing directory is a different refusal.
  for (const Refusal& r : {Refusal{"C:\\D\\long name.txt", dos::errPathNotFound},
                           Refusal{"C:\\D\\toolongname.txt", dos::errPathNotFound},
                           Refusal{"C:\\D\\*.TRD", dos::errPathNotFound},
                           Refusal{"C:\\NOPE\\A.TXT", dos::errPathNotFound},
                           Refusal{"C:\\D\\SUBDIR", dos::errAccessDenied}}) {
    EXPECT_FALSE(dosServices.create(r.path, handle)) << r.path;
    EXPECT_EQ(dosServices.lastError(), r.error) << r.path;
  }
}

TEST_F(DosTest, HandlesSeekSizeAndTruncation) {
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.create("C:\\D\\F.BIN", handle));
  uint32_t done = 0;
  uint32_t position = 0;
  EXPECT_TRUE(dosServices.write(handle, "0123456789", 10, done));
  // Three back from the end of ten bytes is position 7, the place where the empty write then cuts
  // the file.
  EXPECT_TRUE(dosServices.seek(handle, -3, dos::SeekOrigin::end, position));
  EXPECT_EQ(position, 7u);
  EXPECT_TRUE(dosServices.write(handle, nullptr, 0, done));  // cuts the file here
  int32_t size = 0;
  EXPECT_TRUE(dosServices.fileSize(handle, size));
  EXPECT_EQ(size, 7);
  EXPECT_TRUE(dosServices.seek(handle, 2, dos::SeekOrigin::start, position));
  // Two from the start and one further makes 3. Four of the seven bytes are left there, so a read
  // of eight returns "3456".
  EXPECT_TRUE(dosServices.seek(handle, 1, dos::SeekOrigin::current, position));
  char bytes[8] = {};
  EXPECT_TRUE(dosServices.read(handle, bytes, 8, done));
  EXPECT_EQ(std::string(bytes, done), "3456");
  EXPECT_FALSE(dosServices.seek(handle, -1, dos::SeekOrigin::start, position));
  EXPECT_TRUE(dosServices.commit(handle));
  EXPECT_TRUE(dosServices.close(handle));
  // The handle's entry is free after the first close, so a second close and a read both have to
  // report an invalid handle.
  EXPECT_FALSE(dosServices.close(handle));
  EXPECT_EQ(dosServices.lastError(), dos::errInvalidHandle);
  EXPECT_FALSE(dosServices.read(handle, bytes, 1, done));
  EXPECT_EQ(dosServices.lastError(), dos::errInvalidHandle);

  // A read-only handle refuses writing.
  ASSERT_TRUE(dosServices.open("C:\\D\\F.BIN", dos::OpenMode::read, handle));
  EXPECT_FALSE(dosServices.write(handle, "x", 1, done));
  EXPECT_EQ(dosServices.lastError(), dos::errAccessDenied);
  EXPECT_TRUE(dosServices.close(handle));
}

TEST_F(DosTest, HandleTableIsBounded) {
  writeFile(dir() / "F.BIN", "f");
  // Twenty handles fill the table. Opening and creating share that limit, so creating fails as
  // well.
  std::vector<dos::Handle> handles(20);
  for (auto& h : handles) ASSERT_TRUE(dosServices.open("C:\\D\\F.BIN", dos::OpenMode::read, h));
  dos::Handle extra = 0;
  EXPECT_FALSE(dosServices.open("C:\\D\\F.BIN", dos::OpenMode::read, extra));
  EXPECT_EQ(dosServices.lastError(), dos::errTooManyOpenFiles);
  EXPECT_FALSE(dosServices.create("C:\\D\\G.BIN", extra));
  EXPECT_EQ(dosServices.lastError(), dos::errTooManyOpenFiles);
  EXPECT_TRUE(dosServices.close(handles[7]));
  EXPECT_TRUE(dosServices.open("C:\\D\\F.BIN", dos::OpenMode::read, extra));
  // A closed handle's number is handed out again. The loop below relies on it: closing handles[7]
  // closes the file opened as extra.
  EXPECT_EQ(extra, handles[7]);
  for (auto& h : handles) EXPECT_TRUE(dosServices.close(h));
}

TEST_F(DosTest, SizesAreCappedAtTheLargestSignedSize) {
  {
    std::ofstream(dir() / "HUGE.BIN");
  }
  // 3 GiB is 3221225472 bytes, more than a signed 32-bit size can hold, so the search and the
  // handle both report 2147483647.
  fs::resize_file(dir() / "HUGE.BIN", 3ull << 30);  // sparse
  dos::FindState state;
  dos::FindResult result;
  ASSERT_TRUE(dosServices.findFirst("C:\\D\\HUGE.BIN", 0, state, result));
  EXPECT_EQ(result.size, INT32_MAX);
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.open("C:\\D\\HUGE.BIN", dos::OpenMode::readWrite, handle));
  int32_t size = 0;
  uint32_t position = 0;
  uint32_t done = 0;
  EXPECT_TRUE(dosServices.fileSize(handle, size));
  EXPECT_EQ(size, INT32_MAX);
  // Two bytes below the largest size, so only two of the four fit. The write still returns true
  // and tells of the rest through done and the error.
  EXPECT_TRUE(dosServices.seek(handle, INT32_MAX - 2, dos::SeekOrigin::start, position));
  EXPECT_TRUE(dosServices.write(handle, "abcd", 4, done));  // no byte beyond the largest size
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(dosServices.lastError(), dos::errDiskFull);
  // The write left the position at the largest size, and one step further would no longer fit in
  // it.
  EXPECT_FALSE(dosServices.seek(handle, 1, dos::SeekOrigin::current, position));
  EXPECT_TRUE(dosServices.close(handle));
}

TEST_F(DosTest, RenameReplacesAndSameFileComparesInodes) {
  writeFile(dir() / "game.trd", "old");
  writeFile(dir() / "Velmora!.$00", "new");
  // The target is found by its DOS name, and the file that takes its place keeps the host spelling
  // game.trd.
  EXPECT_TRUE(dosServices.rename("C:\\D\\Velmora!.$00", "C:\\D\\GAME.TRD"));
  EXPECT_EQ(readFile(dir() / "game.trd"), "new");
  EXPECT_FALSE(fs::exists(dir() / "Velmora!.$00"));
  // Here there is no file to replace, so the new name appears on the host just as it was typed.
  EXPECT_TRUE(dosServices.rename("C:\\D\\GAME.TRD", "C:\\D\\Other.Trd"));
  EXPECT_EQ(readFile(dir() / "Other.Trd"), "new");
  EXPECT_FALSE(dosServices.rename("C:\\D\\GAME.TRD", "C:\\D\\X.TRD"));
  EXPECT_EQ(dosServices.lastError(), dos::errFileNotFound);

  fs::create_hard_link(dir() / "Other.Trd", dir() / "link.trd");
  // Holds the same bytes as Other.Trd but is a file of its own, so comparing contents would give
  // the wrong answer here. The hard link is the opposite case: another name for the same file.
  writeFile(dir() / "else.trd", "new");
  EXPECT_TRUE(dosServices.sameFile("C:\\D\\OTHER.TRD", "c:\\d\\..\\d\\other.trd"));
  EXPECT_TRUE(dosServices.sameFile("C:\\D\\OTHER.TRD", "C:\\D\\LINK.TRD"));
  EXPECT_FALSE(dosServices.sameFile("C:\\D\\OTHER.TRD", "C:\\D\\ELSE.TRD"));
  EXPECT_FALSE(dosServices.sameFile("C:\\D\\OTHER.TRD", "C:\\D\\MISSING.TRD"));
}

TEST_F(DosTest, ChangesMadeOnTheHostShowAtOnce) {
  writeFile(dir() / "A.TRD", "a");
  // Listing the directory first makes sure it is already known, so the changes that follow have to
  // be noticed and not merely read for the first time.
  EXPECT_EQ(list("C:\\D\\*.*", 0), "A.TRD/20");
  writeFile(dir() / "long name b.trd", "b");
  EXPECT_EQ(readDos("C:\\D\\LONGNA~1.TRD"), "b");
  fs::remove(dir() / "long name b.trd");
  writeFile(dir() / "long name a.trd", "a2");
  // The alias of the file that went is never given to another.
  EXPECT_EQ(readDos("C:\\D\\LONGNA~1.TRD"), "<error 2>");
  EXPECT_EQ(readDos("C:\\D\\LONGNA~2.TRD"), "a2");
  fs::remove(dir() / "A.TRD");
  EXPECT_EQ(readDos("C:\\D\\A.TRD"), "<error 2>");
}

// Searches keep what they saw of an entry while the directory's watch reports no change
// to it; every kind of change behind the program's back must still show at the next one.
TEST_F(DosTest, EntriesChangedBehindTheProgramShowAtTheNextSearch) {
  // Lists name, size and attribute of each match. The attribute is in decimal here: 32 is the
  // archive bit and 33 adds read-only.
  auto sizes = [&] {
    dos::FindState state;
    dos::FindResult result;
    std::string out;
    for (bool found = dosServices.findFirst("C:\\D\\*.TRD", 0, state, result); found;
         found = dosServices.findNext(state, result))
      out += result.name + "/" + std::to_string(result.size) + "/" + std::to_string(result.attribute) + " ";
    return out;
  };
  for (const char* name : {"APPEND.TRD", "LOCK.TRD", "LINKED.TRD", "REPLACED.TRD", "TARGET.TRD"})
    writeFile(dir() / name, "1234");
  // A second name outside C:\D. A write through it changes LINKED.TRD without touching anything by
  // that name in the searched directory.
  fs::create_hard_link(dir() / "LINKED.TRD", drive / "elsewhere.trd");
  fs::create_symlink("TARGET.TRD", dir() / "VIA.TRD");
  writeFile(drive / "new.trd", "123456");
  // Time stamps this recent are never trusted; let them settle so that the entries are kept.
  usleep(100'000);
  ASSERT_EQ(sizes(),
            "APPEND.TRD/4/32 LINKED.TRD/4/32 LOCK.TRD/4/32 REPLACED.TRD/4/32 TARGET.TRD/4/32 VIA.TRD/4/32 ");
  // Changes to the files only: the directory itself stays as it was.
  std::ofstream(dir() / "APPEND.TRD", std::ios::app) << "5";
  // Changes only the permissions; the size stays 4, so the attribute alone has to show it.
  fs::permissions(dir() / "LOCK.TRD", fs::perms::owner_read);
  std::ofstream(drive / "elsewhere.trd", std::ios::app) << "56";  // through the other name
  std::ofstream(dir() / "TARGET.TRD", std::ios::app) << "567";    // seen through VIA.TRD too
  EXPECT_EQ(sizes(),
            "APPEND.TRD/5/32 LINKED.TRD/6/32 LOCK.TRD/4/33 REPLACED.TRD/4/32 TARGET.TRD/7/32 VIA.TRD/7/32 ");
  // Lets the time stamps settle again, and the search after it looks at the changed files once
  // more, so that the replacement below meets entries that are kept.
  usleep(100'000);
  sizes();
  fs::rename(drive / "new.trd", dir() / "REPLACED.TRD");
  EXPECT_EQ(sizes(),
            "APPEND.TRD/5/32 LINKED.TRD/6/32 LOCK.TRD/4/33 REPLACED.TRD/6/32 TARGET.TRD/7/32 VIA.TRD/7/32 ");
}

// A directory that another directory is renamed over, or whose parent is renamed, is no
// longer what its kept listing says: a name in it must lead to what is there now.
TEST_F(DosTest, ADirectoryReplacedBehindTheProgramIsReadAgain) {
  fs::create_directories(drive / "E");
  writeFile(drive / "E" / "OLD.TRD", "old");
  // Reads through the directory once, so that its listing is known before it is replaced.
  ASSERT_EQ(readDos("C:\\E\\OLD.TRD"), "old");
  fs::create_directories(drive / "NEW");
  writeFile(drive / "NEW" / "NEW.TRD", "new");
  // The host renames a directory over another only when the other is empty.
  fs::remove(drive / "E" / "OLD.TRD");
  fs::rename(drive / "NEW", drive / "E");
  EXPECT_EQ(readDos("C:\\E\\NEW.TRD"), "new");

  fs::create_directories(drive / "P" / "IN");
  writeFile(drive / "P" / "IN" / "A.TRD", "a");
  ASSERT_EQ(readDos("C:\\P\\IN\\A.TRD"), "a");
  // IN moves along with its parent and is itself unchanged; only the path C:\P\IN now means
  // another directory.
  fs::rename(drive / "P", drive / "Q");
  fs::create_directories(drive / "P" / "IN");
  writeFile(drive / "P" / "IN" / "B.TRD", "b");
  EXPECT_EQ(readDos("C:\\P\\IN\\B.TRD"), "b");
  EXPECT_EQ(readDos("C:\\P\\IN\\A.TRD"), "<error 2>");
}

TEST_F(DosTest, CurrentDirectoryFollowsTheHostDirectory) {
  // Drives count from 0 for A: in this call, so 2 is C:. The argument of currentDirectory counts
  // from 1, with 3 for C: and 1 for A:.
  EXPECT_EQ(dosServices.currentDrive(), 2);
  EXPECT_EQ(dosServices.currentDirectory(), "D");
  fs::create_directories(dir() / "Long Dir Name" / "inner");
  EXPECT_TRUE(dosServices.setCurrentFromHost(dir() / "Long Dir Name" / "." / "inner"));
  EXPECT_EQ(dosServices.currentDirectory(), "D\\LONGDI~1\\INNER");
  EXPECT_EQ(dosServices.currentDirectory(3), "D\\LONGDI~1\\INNER");
  EXPECT_EQ(dosServices.currentDirectory(1), "");

  // The deepest drive root that holds the directory wins.
  dosServices.mount('E', dir() / "Long Dir Name", dos::HostDriveKind::network);
  // The directory lies below both C: and E:. E: starts deeper, so it wins, and the path within it
  // is only INNER.
  EXPECT_TRUE(dosServices.setCurrentFromHost(dir() / "Long Dir Name" / "inner"));
  EXPECT_EQ(dosServices.currentDrive(), 4);
  EXPECT_EQ(dosServices.currentDirectory(), "INNER");
  EXPECT_TRUE(dosServices.setCurrentFromHost(dir() / "Long Dir Name"));
  EXPECT_EQ(dosServices.currentDirectory(), "");

  testing_support::TempDir elsewhere;
  // No drive holds this directory. The call says so and falls back to the root of C:, leaving
  // neither E: nor the old directory as current.
  EXPECT_FALSE(dosServices.setCurrentFromHost(elsewhere.path()));
  EXPECT_EQ(dosServices.currentDrive(), 2);
  EXPECT_EQ(dosServices.currentDirectory(), "");
}

TEST_F(DosTest, RemovedStartUpDirectoryGivesErrorsNotCrashes) {
  fs::create_directory(dir() / "gone");
  writeFile(dir() / "gone" / "F.TRD", "f");
  ASSERT_TRUE(dosServices.setCurrentFromHost(dir() / "gone"));
  EXPECT_EQ(list("*.*", 0x37), "./10 ../10 F.TRD/20");
  dos::Handle handle = 0;
  // Opened before the directory goes, because the host keeps an open file alive after its name is
  // removed.
  ASSERT_TRUE(dosServices.open("F.TRD", dos::OpenMode::readWrite, handle));
  fs::remove_all(dir() / "gone");
  uint32_t done = 0;
  EXPECT_TRUE(dosServices.write(handle, "x", 1, done));  // the open file lives on
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_FALSE(dosServices.create("Velmora!.Swp", handle));
  EXPECT_EQ(dosServices.lastError(), dos::errPathNotFound);
  EXPECT_EQ(list("*.*", 0x37), "");
  EXPECT_EQ(readDos("F.TRD"), "<error 3>");
  EXPECT_FALSE(dosServices.hostPath("F.TRD"));
  // The name of the current directory remains although nothing is there, while each use of it
  // fails with path not found.
  EXPECT_EQ(dosServices.currentDirectory(), "D\\GONE");
  EXPECT_EQ(readDos("C:\\D\\..\\D"), "<error 5>");  // the rest of the drive still works
}

TEST_F(DosTest, UnreadableDirectoryGivesErrorsNotCrashes) {
  fs::create_directory(dir() / "locked");
  writeFile(dir() / "locked" / "F.TRD", "f");
  fs::permissions(dir() / "locked", fs::perms::owner_all);
  // Root reads every directory; look at this one as an ordinary user.
  bool asRoot = geteuid() == 0;
  // Changes only the effective user, which is why root can be taken back below. As an ordinary
  // user the permissions are removed instead.
  if (asRoot) ASSERT_EQ(seteuid(65534), 0);
  else fs::permissions(dir() / "locked", fs::perms::none);
  // Results are gathered here and checked only after the rights are restored, so that the checks
  // and the cleaning up run with the usual ones.
  std::string parent = list("C:\\D\\*.*", 0x37);
  std::string inside = list("C:\\D\\LOCKED\\*.*", 0x37);
  uint16_t insideError = dosServices.lastError();
  std::string file = readDos("C:\\D\\LOCKED\\F.TRD");
  bool entered = dosServices.setCurrentFromHost(dir() / "locked");
  std::string current = dosServices.currentDirectory();
  if (asRoot) ASSERT_EQ(seteuid(0), 0);
  else fs::permissions(dir() / "locked", fs::perms::owner_all);
  EXPECT_EQ(parent, "./10 ../10 LOCKED/10");
  EXPECT_EQ(inside, "");
  EXPECT_EQ(insideError, dos::errPathNotFound);
  EXPECT_EQ(file, "<error 3>");
  // Entering works although the directory cannot be listed: finding its own name needs only the
  // parent, which is readable.
  EXPECT_TRUE(entered);
  EXPECT_EQ(current, "D\\LOCKED");
}

// One plan with the sizes of the writes made under it and the bytes each must report. The plan
// holds the number of the write to fail, with 0 for none, and a limit on all bytes together, with
// -1 for none.
struct FaultCase {
  const char* what;
  dos::FaultPlan plan;
  std::vector<uint32_t> writes;
  std::vector<uint32_t> done;
};

class FaultHook : public DosTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultHook, WritesFailAsOnAFullDisk) {
  const FaultCase& c = GetParam();
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.create("C:\\D\\F.BIN", handle));
  dosServices.setFaultPlan(c.plan);
  std::string written;
  for (size_t i = 0; i < c.writes.size(); ++i) {
    // Each write has a letter of its own, so the file's contents at the end show which writes got
    // through and how far.
    std::string bytes(c.writes[i], static_cast<char>('a' + i));
    uint32_t done = 99;
    // A short write is no failure of the call, even when not one byte went out; only done and the
    // error tell of it.
    EXPECT_TRUE(dosServices.write(handle, bytes.data(), c.writes[i], done)) << i;
    EXPECT_EQ(done, c.done[i]) << i;
    if (done < c.writes[i]) {
      EXPECT_EQ(dosServices.lastError(), dos::errDiskFull) << i;
    }
    written += bytes.substr(0, done);
  }
  // Refused writes are counted as well, whereas bytesWritten takes in only what reached the file.
  EXPECT_EQ(dosServices.faultPlan().writesSeen, static_cast<int>(c.writes.size()));
  EXPECT_EQ(dosServices.faultPlan().bytesWritten, static_cast<int64_t>(written.size()));
  dosServices.clearFaultPlan();
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_EQ(readFile(dir() / "F.BIN"), written);
}

// In "both" the first write is refused whole, the second puts out 3 bytes and the third only 2,
// which reaches the limit of 5. "limit of zero" shows that 0 is a real limit.
INSTANTIATE_TEST_SUITE_P(Table, FaultHook,
                         ::testing::Values(FaultCase{"second write", {2, -1}, {4, 4, 4}, {4, 0, 4}},
                                           FaultCase{"after ten bytes", {0, 10}, {6, 6, 6}, {6, 4, 0}},
                                           FaultCase{"limit of zero", {0, 0}, {3}, {0}},
                                           FaultCase{"both", {1, 5}, {3, 3, 3}, {0, 3, 2}}),
                         [](const auto& info) { return testing_support::testNameOf(info.param.what); });

TEST_F(DosTest, FaultedTruncationIsRefused) {
  writeFile(dir() / "F.BIN", "0123456789");
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.open("C:\\D\\F.BIN", dos::OpenMode::readWrite, handle));
  uint32_t position = 0;
  uint32_t done = 0;
  dosServices.seek(handle, 4, dos::SeekOrigin::start, position);
  // An empty write counts as a write to the plan, so this first one fails. Cutting has no partial
  // result, so the call returns false, and the file must keep all ten bytes.
  dosServices.setFaultPlan({1, -1});
  EXPECT_FALSE(dosServices.write(handle, nullptr, 0, done));
  EXPECT_EQ(dosServices.lastError(), dos::errDiskFull);
  dosServices.clearFaultPlan();
  EXPECT_TRUE(dosServices.close(handle));
  EXPECT_EQ(readFile(dir() / "F.BIN"), "0123456789");
}

TEST_F(DosTest, RealFullDiskGivesAShortWrite) {
  dos::Handle handle = 0;
  ASSERT_TRUE(dosServices.create("C:\\D\\F.BIN", handle));
  // A file size limit makes the host refuse bytes as a full disk does.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered, so the old value can be put back without special rights. The
  // signal is ignored because by default it would end the process at the first byte too many.
  rlimit limited = old;
  limited.rlim_cur = 60;
  setrlimit(RLIMIT_FSIZE, &limited);
  std::string bytes(100, 'x');
  uint32_t done = 0;
  // The results are kept and checked after the limit is lifted, since it holds for the whole
  // process and would also stop a test log written to a file.
  bool ok = dosServices.write(handle, bytes.data(), 100, done);
  uint16_t error = dosServices.lastError();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(ok);
  EXPECT_EQ(done, 60u);
  EXPECT_EQ(error, dos::errDiskFull);
  EXPECT_TRUE(dosServices.close(handle));
}

TEST(FreeSpace, ClusterShapeFitsSixteenBitsAndSignedKilobytes) {
  struct Case {
    uint64_t freeBytes;
    uint16_t sectorsPerCluster;
    uint16_t clusters;
  };
  // The cluster doubles until the count fits sixteen bits. 65536 sectors are one too many, so they
  // become 32768 clusters of 2; 100 MiB is 204800 sectors, or 51200 clusters of 4. At 64 sectors
  // the doubling ends and the count is held at 65535.
  const Case cases[] = {
      {0, 1, 0},
      {1 << 20, 1, 2048},
      {65535ull * 512, 1, 65535},
      {65536ull * 512, 2, 32768},
      {100ull << 20, 4, 51200},
      {2ull << 30, 64, 65535},
      {10ull << 40, 64, 65535},
  };
  for (const Case& c : cases) {
    uint16_t sectorsPerCluster = 0;
    uint16_t clusters = 0;
    dos::clusterShape(c.freeBytes, sectorsPerCluster, clusters);
    EXPECT_EQ(sectorsPerCluster, c.sectorsPerCluster) << c.freeBytes;
    EXPECT_EQ(clusters, c.clusters) << c.freeBytes;
    // The largest shape, 65535 clusters of 64 sectors, is 2147450880 bytes, just under the signed
    // limit.
    EXPECT_LE(int64_t{clusters} * sectorsPerCluster * 512, INT32_MAX) << c.freeBytes;
  }
}

TEST_F(DosTest, DriveQueries) {
  uint16_t sectorsPerCluster = 0;
  uint16_t clusters = 0;
  uint16_t bytesPerSector = 0;
  // Drive 0 is the current one and 3 is C:, so both must answer, while D: is not mounted.
  ASSERT_TRUE(dosServices.freeSpace(0, sectorsPerCluster, clusters, bytesPerSector));
  EXPECT_EQ(bytesPerSector, 512);
  // A power of two has a single bit set, so taking one away leaves no bit in common with it.
  EXPECT_EQ(sectorsPerCluster & (sectorsPerCluster - 1), 0);
  EXPECT_LE(sectorsPerCluster, 64);
  EXPECT_TRUE(dosServices.freeSpace(3, sectorsPerCluster, clusters, bytesPerSector));
  EXPECT_FALSE(dosServices.freeSpace(4, sectorsPerCluster, clusters, bytesPerSector));

  dosServices.mount('A', dir(), dos::HostDriveKind::removable);
  dosServices.mount('N', dir(), dos::HostDriveKind::network);
  dosServices.mount('R', dir(), dos::HostDriveKind::cdrom);
  struct Case {
    uint8_t drive;  // 1 = A:
    bool exists;
    bool removable;
    bool remote;
    bool cdrom;
  };
  for (const Case& c : {Case{1, true, true, false, false}, Case{2, false, false, false, false},
                        Case{3, true, false, false, false}, Case{14, true, false, true, false},
                        Case{18, true, false, true, true}, Case{26, false, false, false, false},
                        Case{0, true, false, false, false}}) {
    // Both start as the opposite of what is expected, so a call that returns true without setting
    // them fails the test.
    bool removable = !c.removable;
    bool remote = !c.remote;
    EXPECT_EQ(dosServices.ioctlRemovable(c.drive, removable), c.exists) << int(c.drive);
    EXPECT_EQ(dosServices.ioctlRemote(c.drive, remote), c.exists) << int(c.drive);
    if (c.exists) {
      EXPECT_EQ(removable, c.removable) << int(c.drive);
      EXPECT_EQ(remote, c.remote) << int(c.drive);
    }
    // This query counts drives from 0 for A: and knows no number for the current drive, so case 0
    // is passed over. R:, case 18, is both remote and a CD-ROM, whereas N: is remote only.
    if (c.drive > 0) {
      EXPECT_EQ(dosServices.cdromDriveCheck(c.drive - 1), c.cdrom) << int(c.drive);
    }
  }
  EXPECT_EQ(dosServices.cdromDriveCount(), 1);
}

}  // namespace
