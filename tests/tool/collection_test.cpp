// The collection's index: a small collection the test makes (one program as a tape, in a
// disk image and inside a zip, a damaged file), indexed, changed and indexed again,
// searched, its duplicates grouped and its files named from catalogues in both forms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>

#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// A tape block: its flag, the bytes, and the XOR check byte, after the length.
std::string tapeBlock(uint8_t flag, const std::string& bytes) {
  // The length in front counts the flag and the check byte as well as the bytes: a header of 17
  // bytes makes a block of 19, so the tape holds 0x13 0x00 and then those 19.
  std::string block(1, static_cast<char>(flag));
  block += bytes;
  // The check byte is the XOR of the flag and all the bytes, so a reader that XORs the whole
  // block, check byte included, gets 0. It has to be taken before it is appended itself.
  uint8_t check = 0;
  for (char c : block) check ^= static_cast<uint8_t>(c);
  block += static_cast<char>(check);
  // Low byte first. Braces with two chars build a string of exactly these two bytes, zeros
  // included, where a C string literal would stop at the first zero.
  std::string out = {static_cast<char>(block.size() & 0xFF), static_cast<char>(block.size() >> 8)};
  return out + block;
}

// A tape of one BASIC program, NAME (10 bytes), of one line: 10 PRINT "text".
std::string programTape(const std::string& name10, const std::string& text) {
  // 0xF5 is the BASIC token for PRINT, one byte, and the carriage return ends the line. For HELLO
  // WORLD that is 1 + 1 + 11 + 1 + 1 = 15 bytes.
  std::string line = "\xF5\"" + text + "\"\r";
  // The line number is big-endian, the line's length little-endian. The length's high byte is
  // fixed at 0, so the line must stay within 255 bytes, which leaves the text at most 251. HELLO
  // WORLD gives a program of 4 + 15 = 19 bytes.
  std::string program = {0, 10, static_cast<char>(line.size()), 0};
  program += line;
  uint16_t length = static_cast<uint16_t>(program.size());
  // A type of 0 marks a program. The name must be padded to exactly 10 bytes by the caller, or the
  // fields after it shift.
  std::string header = {0};
  header += name10;
  header += {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), 10, 0,
             static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
  return tapeBlock(0, header) + tapeBlock(0xFF, program);
}

// A folder of five files and, beside it, the path of the index. The zip is one file on disk but
// two containers to a search, so the tests count 5 files read and yet expect hits in members of
// set.zip. The index lies outside root, and a run over root does not meet it.
struct Collection {
  ToolDir dir;
  fs::path root = dir / "games";
  fs::path db = dir / "index.sqlite";

  // Every check here is an EXPECT, since gtest's ASSERT macros return from the function and cannot
  // be used in a constructor. A test therefore goes on after a failed setup, and its first failure
  // message is the one to read.
  Collection() {
    fs::create_directories(root / "disks");
    writeFile(root / "hello.tap", programTape("Hello     ", "HELLO WORLD"));
    writeFile(root / "other.tap", programTape("Other     ", "SOMETHING ELSE"));
    // An SCL archive whose catalogue promises more than it holds.
    writeFile(root / "broken.scl", std::string("SINCLAIR\x05", 9));
    // The disk is made from the tape by the tool itself, so both hold the same program bytes; the
    // tests of duplicates depend on that.
    EXPECT_EQ(run({"convert", (root / "hello.tap").string(), (root / "disks/hello.trd").string()}).exitCode, 0);
    // Run inside root, so that the members are stored under bare names and appear as
    // set.zip//hello.tap.
    int zipped = testing_support::runProcess({"/usr/bin/zip", "-q", "set.zip", "hello.tap", "other.tap"}, root,
                                             "/dev/null", dir / "zip.out", dir / "zip.err");
    EXPECT_EQ(zipped, 0) << readFile(dir / "zip.err");
  }
  // Adds the test's own index to the commands that take one, and leaves others, such as convert,
  // as they are. A test that wants a different index calls dir.run directly, as a second --db
  // would otherwise be added. The first argument must be there, since it is looked at
  // unconditionally.
  ToolResult run(std::vector<std::string> args) const {
    if (args[0] == "index" || args[0] == "find" || args[0] == "dupes" || args[0] == "identify")
      args.insert(args.end(), {"--db", db.string()});
    return dir.run(args);
  }
  // Hits print full paths, so expected output is built from these rather than from relative names.
  std::string at(const std::string& relative) const { return (root / relative).string(); }
};

TEST(ToolCollection, FindsByNameTapeNameBasicTextAndBytesWithContainerAndIndex) {
  Collection c;
  ToolResult indexed = c.run({"index", c.root.string()});
  EXPECT_EQ(indexed.exitCode, 0) << indexed.err;
  // The damaged SCL counts among the files read, and the zip counts once, whatever it holds.
  EXPECT_NE(indexed.out.find("5 files, 5 read, 0 removed"), std::string::npos) << indexed.out;
  EXPECT_EQ(indexed.err, "") << "no progress line when standard error is no terminal";
  // In path order. A file on a disk is counted from 0; on a tape the index is that of the data
  // block, and the header before it is block 0, hence 1.
  std::string everyHello = c.at("disks/hello.trd") + "  0  Hello.B\n" + c.at("hello.tap") + "  1  Hello.B\n" +
                           c.at("set.zip//hello.tap") + "  1  Hello.B\n";
  // The cases show that names match without regard to case, that a type after the dot must agree,
  // and that --basic searches the listing, with PRINT spelled out and runs of blanks counted as
  // one. The bytes 45 4c 53 45 are ELSE, which only the second tape's text holds.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"find", "hel*"}, everyHello},
      {{"find", "HELLO.B"}, everyHello},
      {{"find", "hello.C"}, ""},
      {{"find", "--tape", "h?llo"}, c.at("hello.tap") + "  1  Hello.B\n" + c.at("set.zip//hello.tap") + "  1  Hello.B\n"},
      {{"find", "--basic", "print   \"hello world"}, everyHello},
      {{"find", "--basic", "something"}, c.at("other.tap") + "  1  Other.B\n" + c.at("set.zip//other.tap") + "  1  Other.B\n"},
      {{"find", "--bytes", "45 4c 53 45", "--dir", c.at("set.zip")}, c.at("set.zip//other.tap") + "  1  Other.B\n"},
      {{"find", "*", "--dir", c.at("disks")}, c.at("disks/hello.trd") + "  0  Hello.B\n"},
      {{"find", "--bytes", "ff ff ff"}, ""},
  };
  for (const Case& k : cases) {
    std::string shown;
    for (const std::string& a : k.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ToolResult found = c.run(k.args);
    // A search that finds nothing is no error but exits with 1, so the expected code follows from
    // whether the expected output is empty.
    EXPECT_EQ(found.exitCode, k.out.empty() ? 1 : 0) << found.err;
    EXPECT_EQ(found.out, k.out);
  }
  // The tape name is reported apart from the file's name: Other without the type and without the
  // blanks that pad it to 10.
  ToolResult json = c.run({"find", "--tape", "other", "--dir", c.at("other.tap"), "--json"});
  EXPECT_TRUE(std::regex_match(json.out, std::regex("\\[\\{\"container\":\"" + c.at("other.tap") +
                                                    "\",\"index\":1,\"name\":\"Other.B\",\"type\":\"B\",\"start\":\\d+,"
                                                    "\"length\":\\d+,\"tape\":\"Other\",\"hash\":\"[0-9a-f]{32}\"\\}\\]\n")))
      << json.out;
  // Wrong usage gives 2: no pattern at all, or a digit that is not hexadecimal. An index that does
  // not exist gives 3.
  EXPECT_EQ(c.run({"find"}).exitCode, 2);
  EXPECT_EQ(c.run({"find", "--bytes", "4g"}).exitCode, 2);
  EXPECT_EQ(c.dir.run({"find", "x", "--db", (c.dir / "none.sqlite").string()}).exitCode, 3);
}

TEST(ToolCollection, DupesGroupOneProgramAcrossContainersAndIdenticalContainersOnce) {
  Collection c;
  ASSERT_EQ(c.run({"index", c.root.string()}).exitCode, 0);
  ToolResult dupes = c.run({"dupes"});
  EXPECT_EQ(dupes.exitCode, 0) << dupes.err;
  // The program in the tape, the disk and the zip: the tape and its copy in the zip are
  // identical containers, told once in the group of files and in full as containers.
  std::string tapes = "(" + c.at("hello.tap") + "|" + c.at("set.zip//hello.tap") + ")";
  // One pattern for both pairs of identical tapes, used twice below, because the order of the two
  // groups is not fixed by the test.
  std::string pairs = "2 identical containers of \\d+ bytes:\n  (" + c.at("hello.tap") + "\n  " +
                      c.at("set.zip//hello.tap") + "|" + c.at("other.tap") + "\n  " + c.at("set.zip//other.tap") + ")\n";
  // Three files but two lines: the disk's copy, and one tape that speaks for itself and its twin
  // in the zip. The second program has no group of files, since its two copies lie in identical
  // containers and are told there.
  std::regex expected("3 files of the same \\d+ bytes:\n  " + c.at("disks/hello.trd") + "  0  Hello.B\n  " + tapes +
                      "  1  Hello.B, and in 1 identical container\n\n" + pairs + "\n" + pairs);
  EXPECT_TRUE(std::regex_match(dupes.out, expected)) << dupes.out;
  // A folder that holds the whole collection changes nothing; one that holds one copy, no group.
  EXPECT_EQ(c.run({"dupes", "--dir", c.root.string()}).out, dupes.out);
  // Only the disk lies under this folder. Its program has copies elsewhere, but a group needs at
  // least two within the folder asked for.
  ToolResult json = c.run({"dupes", "--json", "--dir", c.at("disks")});
  EXPECT_EQ(json.out, "{\"files\":[],\n\"containers\":[]}\n");
}

TEST(ToolCollection, HitsComeInPathOrderWhateverTheSearchAndDirTakesOnlyWhatIsUnder) {
  ToolDir dir;
  fs::path root = dir / "set";
  fs::create_directories(root / "a");
  // The same tape everywhere, so each hit differs by its path alone and the order shown is purely
  // that of the paths.
  std::string tape = programTape("Hello     ", "HELLO WORLD");
  // "-" and "." sort before "/": names beside a folder come between it and what it holds.
  for (const char* name : {"a/x.tap", "a.tap", "a-b.tap"}) writeFile(root / name, tape);
  ASSERT_EQ(testing_support::runProcess({"/usr/bin/zip", "-q", "a.zip", "a.tap"}, root, "/dev/null", dir / "zip.out",
                                        dir / "zip.err"),
            0);
  std::string db = (dir / "index.sqlite").string();
  ASSERT_EQ(dir.run({"index", root.string(), "--db", db}).exitCode, 0);
  auto hit = [&](const std::string& relative) { return (root / relative).string() + "  1  Hello.B\n"; };
  // By byte value "-" is 0x2D, "." 0x2E and "/" 0x2F, which puts a-b.tap first and a/x.tap last.
  // With --dir a, the names a.tap and a-b.tap must stay out although they begin with the same
  // letter. The directory may also be a zip, which yields its members, or a single container,
  // which yields itself.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"find", "hello"}, hit("a-b.tap") + hit("a.tap") + hit("a.zip//a.tap") + hit("a/x.tap")},
      {{"find", "--basic", "hello"}, hit("a-b.tap") + hit("a.tap") + hit("a.zip//a.tap") + hit("a/x.tap")},
      {{"find", "--basic", "hello", "--dir", (root / "a").string()}, hit("a/x.tap")},
      {{"find", "hello", "--dir", (root / "a").string()}, hit("a/x.tap")},
      {{"find", "--basic", "hello", "--dir", (root / "a.zip").string()}, hit("a.zip//a.tap")},
      {{"find", "--tape", "hello", "--dir", (root / "a.tap").string()}, hit("a.tap")},
  };
  for (Case& k : cases) {
    // Done before the trace line, which reads the third argument: the shortest case has only two
    // of its own, and --db becomes the third.
    k.args.insert(k.args.end(), {"--db", db});
    SCOPED_TRACE(k.args[1] + " " + k.args[2]);
    EXPECT_EQ(dir.run(k.args).out, k.out);
  }
}

TEST(ToolCollection, DupesTellAFileTwiceInOneContainerAndItsIdenticalCopies) {
  ToolDir dir;
  fs::path root = dir / "set";
  fs::create_directories(root);
  // One program twice on a tape (blocks 1 and 3), and a copy of the tape.
  std::string twice = programTape("Hello     ", "HELLO WORLD") + programTape("Hello     ", "HELLO WORLD");
  // Each tape has four blocks, header and data twice, so the two tapes hold four copies of the
  // program between them.
  writeFile(root / "copy.tap", twice);
  writeFile(root / "twice.tap", twice);
  writeFile(root / "once.tap", programTape("Other     ", "SOMETHING ELSE"));
  // The blank in the name sorts before the dot, so this copy comes ahead of once.tap in its group,
  // as checked at the end.
  writeFile(root / "once copy.tap", programTape("Other     ", "SOMETHING ELSE"));
  std::string db = (dir / "index.sqlite").string();
  ASSERT_EQ(dir.run({"index", root.string(), "--db", db}).exitCode, 0);
  ToolResult dupes = dir.run({"dupes", "--db", db});
  EXPECT_EQ(dupes.exitCode, 0) << dupes.err;
  // The copy indexed first names each of the two; the containers' own groups name them all,
  // and the program once in each of two identical tapes is no group of files.
  std::string tapes = "(" + (root / "copy.tap").string() + "|" + (root / "twice.tap").string() + ")";
  // Four files on two lines: block 1 and block 3, each standing for the same block in the other
  // tape. The container groups are matched here by shape only; the two searches below pin down
  // which paths pair up and in what order.
  std::regex expected("4 files of the same \\d+ bytes:\n  " + tapes + "  1  Hello.B, and in 1 identical container\n  " +
                      tapes + "  3  Hello.B, and in 1 identical container\n\n"
                      "2 identical containers of \\d+ bytes:\n  [^\n]+\n  [^\n]+\n\n"
                      "2 identical containers of \\d+ bytes:\n  [^\n]+\n  [^\n]+\n");
  EXPECT_TRUE(std::regex_match(dupes.out, expected)) << dupes.out;
  EXPECT_NE(dupes.out.find("  " + (root / "copy.tap").string() + "\n  " + (root / "twice.tap").string() + "\n"),
            std::string::npos)
      << dupes.out;
  EXPECT_NE(dupes.out.find("  " + (root / "once copy.tap").string() + "\n  " + (root / "once.tap").string() + "\n"),
            std::string::npos)
      << dupes.out;
}

// The index as the previous shape of its tables kept it: the files in a table of their own
// order, with an index on their container.
const char* olderShape = R"sql(
PRAGMA foreign_keys=OFF;
BEGIN;
CREATE TABLE file_now AS SELECT * FROM file;
DROP TABLE file;
CREATE TABLE file(
  container INTEGER NOT NULL REFERENCES container(id) ON DELETE CASCADE,
  idx INTEGER NOT NULL, name TEXT NOT NULL, raw BLOB NOT NULL, type INTEGER NOT NULL,
  start INTEGER NOT NULL, length INTEGER NOT NULL,
  tape BLOB, hash BLOB NOT NULL, chash BLOB);
INSERT INTO file SELECT * FROM file_now ORDER BY container DESC, idx DESC;
DROP TABLE file_now;
CREATE INDEX file_container ON file(container);
CREATE INDEX file_hash ON file(hash, chash, idx, container);
PRAGMA user_version=1;
COMMIT;
)sql";

TEST(ToolCollection, AnIndexOfTheOlderShapeIsSearchedAndAnIndexRunMovesItsRows) {
  Collection c;
  ASSERT_EQ(c.run({"index", c.root.string()}).exitCode, 0);
  // A listing in order, a search of the BASIC text and the groups of duplicates: three different
  // ways through the table whose shape changes.
  std::vector<std::vector<std::string>> searches = {{"find", "*"}, {"find", "--basic", "hello"}, {"dupes", "--json"}};
  std::vector<std::string> before;
  // Taken from the present shape first, as the yardstick for both comparisons below.
  for (const auto& s : searches) before.push_back(c.run(s).out);
  fs::path sqlite = "/usr/bin/sqlite3";
  // Skipping leaves the test at once; without the shell there is no way to make the older tables.
  if (!fs::exists(sqlite)) GTEST_SKIP() << "no sqlite3 shell to make the older shape with";
  // Runs SQL on the index by giving the shell a file as standard input, and returns what it
  // printed. Each call overwrites the previous query and output.
  auto shell = [&](const std::string& sql) {
    writeFile(c.dir / "query.sql", sql);
    EXPECT_EQ(testing_support::runProcess({sqlite, c.db.string()}, c.dir.path(), c.dir / "query.sql", c.dir / "q.out",
                                          c.dir / "q.err"),
              0)
        << readFile(c.dir / "q.err");
    return readFile(c.dir / "q.out");
  };
  shell(olderShape);
  // This has to come before the next index run, which moves the rows. The older table was filled
  // in reverse order, so a search that leaned on the order of insertion would differ here.
  for (size_t i = 0; i < searches.size(); ++i) EXPECT_EQ(c.run(searches[i]).out, before[i]) << "older shape: " << searches[i][1];
  // Nothing read again: every row is kept, in the present shape.
  ToolResult again = c.run({"index", c.root.string()});
  // Zero read proves that the rows were moved and not rebuilt from the files.
  EXPECT_NE(again.out.find("5 files, 0 read, 0 removed"), std::string::npos) << again.out << again.err;
  // Version 2 is the present shape, and the separate index on the container is gone with the older
  // one.
  EXPECT_EQ(shell("PRAGMA user_version; SELECT count(*) FROM sqlite_schema WHERE name = 'file_container';"), "2\n0\n");
  for (size_t i = 0; i < searches.size(); ++i) EXPECT_EQ(c.run(searches[i]).out, before[i]) << "moved: " << searches[i][1];
}

TEST(ToolCollection, DamagedFilesAreIndexedWithTheirReason) {
  Collection c;
  ASSERT_EQ(c.run({"index", c.root.string()}).exitCode, 0);
  // A damaged file holds no files to find, but identify lists it among the unknown.
  writeFile(c.dir / "empty.dat", "game ( name \"x\" rom ( name \"x\" size 1 crc 00000000 ) )\n");
  // Naming a container limits the answer to it, so the other containers do not appear in the
  // output.
  ToolResult named = c.run({"identify", "--dat", (c.dir / "empty.dat").string(), c.at("broken.scl"), "--json"});
  EXPECT_EQ(named.out, "[{\"container\":\"" + c.at("broken.scl") + "\",\"status\":\"unknown\"}]\n");
  fs::path sqlite = "/usr/bin/sqlite3";
  if (!fs::exists(sqlite)) GTEST_SKIP() << "no sqlite3 shell to read the index with";
  // Matched by its ending, since the index keeps the full path.
  writeFile(c.dir / "query.sql", "SELECT status, problem FROM container WHERE path LIKE '%broken.scl';\n");
  ASSERT_EQ(testing_support::runProcess({sqlite, c.db.string()}, c.dir.path(), c.dir / "query.sql", c.dir / "q.out",
                                        c.dir / "q.err"),
            0);
  // The shell separates columns with a bar. The 5 in the reason is the count byte written after
  // SINCLAIR; no header follows it.
  EXPECT_EQ(readFile(c.dir / "q.out"), "damaged|" + c.at("broken.scl") + ": damaged scl: the headers of 5 files run past the end\n");
}

TEST(ToolCollection, AnotherRunReadsOnlyWhatChangedAndForgetsWhatIsGone) {
  Collection c;
  ASSERT_EQ(c.run({"index", c.root.string()}).exitCode, 0);
  ToolResult again = c.run({"index", c.root.string()});
  EXPECT_NE(again.out.find("5 files, 0 read, 0 removed"), std::string::npos) << again.out;
  // A renamed file is a new path and a lost one: it counts once as read and once as removed.
  fs::rename(c.root / "other.tap", c.root / "renamed.tap");
  fs::remove(c.root / "disks/hello.trd");
  // Changed in place: the same size, other bytes, another time.
  std::string changed = programTape("Hello     ", "HELLO THERE");
  // The size must not give the change away, or the test would not show that the time is looked at.
  // HELLO THERE and HELLO WORLD both have 11 letters.
  ASSERT_EQ(changed.size(), fs::file_size(c.root / "hello.tap"));
  auto time = fs::last_write_time(c.root / "hello.tap");
  writeFile(c.root / "hello.tap", changed);
  // Set two seconds on explicitly, as the rewrite may fall within the same tick of the file
  // system's clock as the first write.
  fs::last_write_time(c.root / "hello.tap", time + std::chrono::seconds(2));
  ToolResult after = c.run({"index", c.root.string()});
  // Left are the changed tape, the renamed one, the damaged file and the zip: 4. Read are the
  // first two; removed are the old name and the deleted disk.
  EXPECT_NE(after.out.find("4 files, 2 read, 2 removed"), std::string::npos) << after.out;
  EXPECT_EQ(c.run({"find", "other"}).out, c.at("renamed.tap") + "  1  Other.B\n" + c.at("set.zip//other.tap") + "  1  Other.B\n");
  EXPECT_EQ(c.run({"find", "--basic", "hello there"}).out, c.at("hello.tap") + "  1  Hello.B\n");
  // The zip was not touched, so its copy still has the old text while the tape beside it has the
  // new one.
  EXPECT_EQ(c.run({"find", "--basic", "hello world"}).out, c.at("set.zip//hello.tap") + "  1  Hello.B\n");
  // A folder indexed on its own, inside the one indexed before, keeps the rest.
  ToolResult part = c.run({"index", c.at("disks")});
  // The folder is empty by now. Files outside it are not counted as gone, which the next line
  // confirms by comparing a search of root with one of everything.
  EXPECT_NE(part.out.find("0 files, 0 read, 0 removed"), std::string::npos) << part.out;
  EXPECT_EQ(c.run({"find", "*", "--dir", c.root.string()}).out.size(), c.run({"find", "*"}).out.size());
  // An index kept inside the collection is no part of it, nor are its -wal and -shm.
  for (int run = 0; run < 2; ++run) {
    // A fresh index, so the first round reads all 4 files and the second none. Were the database
    // counted, the number of files would be higher.
    ToolResult inside = c.dir.run({"index", c.root.string(), "--db", c.at("index.sqlite")});
    EXPECT_NE(inside.out.find(run == 0 ? "4 files, 4 read" : "4 files, 0 read"), std::string::npos) << inside.out;
  }
}

TEST(ToolCollection, IdentifyNamesFilesFromBothCatalogueFormsByEveryHash) {
  Collection c;
  ASSERT_EQ(c.run({"index", c.root.string()}).exitCode, 0);
  // The tape's CRC32, MD5 and SHA-1, as the shells' tools give them.
  auto hashOf = [&](const std::string& tool, const fs::path& file) {
    testing_support::runProcess({"/usr/bin/" + tool, file.string()}, c.dir.path(), "/dev/null", c.dir / "h.out", c.dir / "h.err");
    std::string line = readFile(c.dir / "h.out");
    return line.substr(0, line.find(' '));
  };
  std::string sha1 = hashOf("sha1sum", c.root / "hello.tap");
  std::string md5 = hashOf("md5sum", c.root / "other.tap");
  std::string diskSha1 = hashOf("sha1sum", c.root / "disks/hello.trd");
  uint64_t size = fs::file_size(c.root / "hello.tap");
  // The disk's entry gives its SHA-1 and a wrong size: no file agrees with all of it.
  std::string text =
      "clrmamepro (\n\tname \"Test set\"\n)\n\n"
      "game (\n\tname \"Hello (2027)\"\n\trom ( name \"Hello (2027).tap\" size " + std::to_string(size) +
      " sha1 " + sha1 + " )\n)\n"
      "game (\n\tname \"Other\"\n\trom ( name \"Other.tap\" md5 " + md5 + " )\n)\n"
      "game (\n\tname \"Disk\"\n\trom ( name \"Hello.trd\" size 1 sha1 " + diskSha1 + " )\n)\n";
  // The DOCTYPE is there because catalogues of this form carry one; the parser has to accept it.
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
      "\"http://www.logiqx.com/dats/datafile.dtd\">\n<datafile><header><name>Test set</name></header>\n"
      "<game name=\"Hello (2027)\"><description>Hello</description><rom name=\"Hello (2027).tap\" size=\"" +
      std::to_string(size) + "\" sha1=\"" + sha1 + "\"/></game>\n"
      "<game name=\"Other\"><rom name=\"Other.tap\" md5=\"" + md5 + "\"/></game>\n"
      "<game name=\"Disk\"><rom name=\"Hello.trd\" size=\"1\" sha1=\"" + diskSha1 + "\"/></game>\n</datafile>\n";
  writeFile(c.dir / "set.dat", text);
  writeFile(c.dir / "set.xml", xml);
  // Six containers are judged: the four plain ones and the zip's two members, while the zip itself
  // has no line. The members share their hashes with the tapes outside, which makes 4 known; the
  // damaged file and the disk are unknown.
  std::string expected = c.at("broken.scl") + ": unknown\n" + c.at("disks/hello.trd") + ": unknown\n" +
                         c.at("hello.tap") + ": Hello (2027).tap (Hello (2027); by sha1)\n" +
                         c.at("other.tap") + ": Other.tap (Other; by md5)\n" +
                         c.at("set.zip//hello.tap") + ": Hello (2027).tap (Hello (2027); by sha1)\n" +
                         c.at("set.zip//other.tap") + ": Other.tap (Other; by md5)\n" +
                         "4 known, 2 unknown, of 3 in the catalogue\n";
  for (const char* catalogue : {"set.dat", "set.xml"}) {
    SCOPED_TRACE(catalogue);
    ToolResult named = c.run({"identify", "--dat", (c.dir / catalogue).string()});
    // Some containers stayed unknown, and the exit code tells so even though the catalogue was
    // read without trouble.
    EXPECT_EQ(named.exitCode, 1) << named.err;
    EXPECT_EQ(named.out, expected);
  }
  // Cut off with its elements still open: refused as a whole with the parser's message, not used
  // as far as it goes.
  writeFile(c.dir / "broken.xml", "<datafile><game name=\"x\">");
  ToolResult broken = c.run({"identify", "--dat", (c.dir / "broken.xml").string()});
  EXPECT_EQ(broken.exitCode, 3);
  EXPECT_NE(broken.err.find("broken.xml: XML: "), std::string::npos) << broken.err;
  EXPECT_EQ(c.run({"identify"}).exitCode, 2);
}

TEST(ToolCollection, TwoRunsAtOnceAndSearchesDuringThemLeaveOneWholeIndex) {
  Collection c;
  // Enough files that the two runs overlap: copies of the collection in many folders.
  fs::create_directories(c.dir / "more");
  // Each copy brings 5 files, so 40 make 200. They lie beside root and not in it, or each copy
  // would include the ones before.
  for (int i = 0; i < 40; ++i) fs::copy(c.root, c.dir / "more" / std::to_string(i), fs::copy_options::recursive);
  // Each run has its own output files, named by the argument, so that neither overwrites the
  // other's messages.
  auto indexRun = [&](const std::string& name) {
    return testing_support::runProcess({VELMORA_TOOL_BINARY, "index", (c.dir / "more").string(), "--db", c.db.string()},
                                       c.dir.path(), "/dev/null", c.dir / (name + ".out"), c.dir / (name + ".err"));
  };
  // The launch policy forces a thread for each. With the default policy both could be put off
  // until get, and would then run one after the other.
  auto first = std::async(std::launch::async, indexRun, "first");
  auto second = std::async(std::launch::async, indexRun, "second");
  // Searches while they make the index and write see no index yet, or what is committed,
  // and no error.
  for (int i = 0; i < 10; ++i) {
    ToolResult during = c.run({"find", "hello"});
    bool noIndexYet = during.exitCode == 3 && during.err.find(": no index there") != std::string::npos;
    // Exit 1 is allowed as well: the index may exist before any matching file is committed.
    EXPECT_TRUE(during.exitCode == 0 || during.exitCode == 1 || noIndexYet) << during.exitCode << " " << during.err;
  }
  // Both must succeed: a run that finds the index in use has to wait its turn, not fail.
  EXPECT_EQ(first.get(), 0) << readFile(c.dir / "first.err");
  EXPECT_EQ(second.get(), 0) << readFile(c.dir / "second.err");
  ToolResult found = c.run({"find", "hello"});
  // Three hits in each of 40 folders, 120 in all. More would mean that both runs entered the same
  // file.
  EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 40 * 3);
  ToolResult again = c.run({"index", (c.dir / "more").string()});
  EXPECT_NE(again.out.find("200 files, 0 read, 0 removed"), std::string::npos) << again.out;
}

TEST(ToolCollection, AKilledRunLeavesAnIndexTheNextRunCompletes) {
  Collection c;
  fs::create_directories(c.dir / "more");
  // 300 copies of 5 files make 1500, enough work for the kill to fall within the run.
  for (int i = 0; i < 300; ++i) fs::copy(c.root, c.dir / "more" / std::to_string(i), fs::copy_options::recursive);
  std::string more = (c.dir / "more").string();
  // Killed part of the way, at whatever point it has reached.
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(VELMORA_TOOL_BINARY, VELMORA_TOOL_BINARY, "index", more.c_str(), "--db", c.db.c_str(), nullptr);
    // Reached only if the tool could not be started. _exit leaves without the parent's exit
    // handlers and buffered output, which the child has inherited.
    _exit(127);
  }
  // Once it has begun to write: its first batch, and the files after, not committed.
  fs::path wal = c.db.string() + "-wal";
  std::error_code error;
  for (int waited = 0; waited < 10000 && fs::file_size(wal, error) == 0; ++waited) usleep(1000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // The status tells a killed run from one that finished by itself; the latter leaves nothing to
  // complete.
  if (!WIFSIGNALED(status)) GTEST_SKIP() << "the run ended before it could be killed";
  ToolResult next = c.run({"index", more});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  // How many are left to read depends on the moment of the kill, so any number but 0 fits. None
  // may count as removed.
  EXPECT_TRUE(std::regex_search(next.out, std::regex("^1500 files, [1-9]\\d* read, 0 removed"))) << next.out;
  ToolResult found = c.run({"find", "hello"});
  // 900 hits, neither fewer nor doubled: what the killed run had committed is kept once, and the
  // rest is added.
  EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 300 * 3);
  EXPECT_NE(c.run({"index", more}).out.find("1500 files, 0 read, 0 removed"), std::string::npos);
}

// Runs the tool with standard error on a pseudo-terminal; what reached the terminal.
std::string terminalErrors(const Collection& c, const std::vector<std::string>& args) {
  // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The message is returned as if it were output, so the caller's check fails and shows it.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
  // Copied before the fork, because ptsname returns a buffer that a later call may overwrite.
  std::string slave = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    // Opened in the child alone. If the parent held this end too, its read below would never see
    // the end of the output.
    int fd = open(slave.c_str(), O_RDWR);
    dup2(fd, STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // The pointers refer to the strings in args, which live until execv replaces the process. The
    // list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(VELMORA_TOOL_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (chdir(c.dir.path().c_str()) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  // The output is drained before the child is waited for: a terminal's buffer is small, and a
  // child blocked on a full one would never exit.
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;  // EIO once the child has closed its end
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return seen;
}

TEST(ToolCollection, TheProgressLineGoesToATerminalOnly) {
  Collection c;
  // This starts the tool without the helper that adds --db, so the index is named here.
  std::string seen = terminalErrors(c, {"index", c.root.string(), "--db", c.db.string()});
  // Each update returns to the first column and erases the line with ESC [ K before writing. One
  // digit is enough for a count that stops at 5.
  EXPECT_TRUE(std::regex_search(seen, std::regex("\\r\x1b\\[K\\d of 5 files, \\d+/s, " + c.root.string()))) << seen;
  // The line is taken away again at the end.
  EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K") << seen;
  ToolResult piped = c.run({"index", c.root.string()});
  EXPECT_EQ(piped.err, "");
}

}  // namespace
