// Whatever replaces a file keeps what the file is: its mode, owner and links. New copies,
// and the temporary names the writers choose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "files/filecopy.h"
#include "files/replacement.h"
#include "viewers/textfile.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/zxtest.h"

namespace {

namespace fs = std::filesystem;
using zxtest::FileBuffer;

constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

struct stat statusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// While it lives the process acts as another user (its group stays root's), so that the
// host refuses to give a file that user's group.
class OtherUser {
 public:
  OtherUser() { EXPECT_EQ(seteuid(otherUser), 0); }
  ~OtherUser() { EXPECT_EQ(seteuid(0), 0); }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
};

class Replacing : public zxtest::ZxTest {
 protected:
  Replacing() : oldMask_(umask(022)) {}
  ~Replacing() override { umask(oldMask_); }
  // An image with a deleted file, so that packing it changes it.
  std::string packableImage() {
    EXPECT_TRUE(createImage(dos("SEED.TRD"), "seed"));
    for (int i = 0; i < 3; ++i) {
      FileBuffer file;
      zxtest::ZxTest::makeFile(file, "f" + std::to_string(i), 'C', uint16_t(2 + i), uint8_t(i));
      EXPECT_TRUE(appendFile(dos("SEED.TRD"), file.file));
    }
    EXPECT_TRUE(markDeleted(dos("SEED.TRD"), 1));
    std::string image = bytes("SEED.TRD");
    fs::remove(host("SEED.TRD"));
    return image;
  }

  struct Writer {
    const char* name;
    std::function<bool(const std::string& dosPath)> write;
  };
  std::vector<Writer> writers() {
    put("SRC.BIN", "the source's bytes");
    return {
        {"pack", [](const std::string& path) { return packImage(path); }},
        {"copy onto it", [](const std::string& path) { return copyDosFile(dos("SRC.BIN"), path); }},
        {"new image over it", [](const std::string& path) { return createImage(path, "fresh"); }},
        {"text export over it", [](const std::string& path) { return writeTextFile(path, {"a dump"}); }},
    };
  }

 private:
  mode_t oldMask_;
};

TEST_F(Replacing, EveryWriterKeepsTheModeOwnerAndLinksOfTheFileItReplaces) {
  const std::string original = packableImage();
  const bool root = geteuid() == 0;
  for (const Writer& writer : writers()) {
    SCOPED_TRACE(writer.name);
    // What the writer makes of a plain file of the same bytes.
    put("REF.TRD", original);
    ASSERT_TRUE(writer.write(dos("REF.TRD")));
    const std::string expected = bytes("REF.TRD");
    ASSERT_NE(expected, original);

    // A file of mode 0640, of another owner where the process may give one.
    put("MODE.TRD", original);
    fs::permissions(host("MODE.TRD"), fs::perms(0640));
    if (root) {
      ASSERT_EQ(chown(host("MODE.TRD").c_str(), otherUser, otherGroup), 0);
    }
    EXPECT_TRUE(writer.write(dos("MODE.TRD")));
    EXPECT_TRUE(bytes("MODE.TRD") == expected);
    struct stat mode = statusOf(host("MODE.TRD"));
    EXPECT_EQ(mode.st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(mode.st_uid, otherUser);
      EXPECT_EQ(mode.st_gid, otherGroup);
    }

    // A symbolic link: the file it leads to gets the new bytes, and it stays a link.
    fs::create_directory(host("REAL"));
    put("REAL/IMG.TRD", original);
    fs::create_symlink("REAL/IMG.TRD", host("LINK.TRD"));
    EXPECT_TRUE(writer.write(dos("LINK.TRD")));
    EXPECT_TRUE(fs::is_symlink(host("LINK.TRD")));
    EXPECT_EQ(fs::read_symlink(host("LINK.TRD")), "REAL/IMG.TRD");
    EXPECT_TRUE(bytes("REAL/IMG.TRD") == expected);

    // Two hard links: both names still lead to the one file, which holds the new bytes.
    put("HARD.TRD", original);
    fs::create_hard_link(host("HARD.TRD"), host("REAL/HARD.TRD"));
    EXPECT_TRUE(writer.write(dos("HARD.TRD")));
    EXPECT_EQ(statusOf(host("HARD.TRD")).st_ino, statusOf(host("REAL/HARD.TRD")).st_ino);
    EXPECT_EQ(statusOf(host("HARD.TRD")).st_nlink, 2u);
    EXPECT_TRUE(bytes("REAL/HARD.TRD") == expected);

    for (const char* name : {"REF.TRD", "MODE.TRD", "LINK.TRD", "HARD.TRD"}) fs::remove(host(name));
    fs::remove_all(host("REAL"));
    EXPECT_EQ(driveContents().size(), 1u) << "no temporary is left";
  }
}

TEST_F(Replacing, AFileOfAnOwnerTheProcessMayNotGiveIsWrittenOverWhereItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string original = packableImage();
  fs::permissions(drive.path(), fs::perms(0755));  // the other user reaches the drive
  // The other user owns the directory and the file, but the process's group is root's:
  // a new file would belong to root's group, and the host refuses to give it the other.
  fs::create_directory(host("U"));
  put("U/IMG.TRD", original);
  ASSERT_EQ(chown(host("U").c_str(), otherUser, otherGroup), 0);
  ASSERT_EQ(chown(host("U/IMG.TRD").c_str(), otherUser, otherGroup), 0);
  fs::permissions(host("U/IMG.TRD"), fs::perms(0600));
  const ino_t inode = statusOf(host("U/IMG.TRD")).st_ino;
  {
    OtherUser other;
    EXPECT_TRUE(packImage(dos("U\\IMG.TRD")));
  }
  struct stat status = statusOf(host("U/IMG.TRD"));
  EXPECT_EQ(status.st_uid, otherUser);
  EXPECT_EQ(status.st_gid, otherGroup);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_ino, inode);
  EXPECT_EQ(getFileCount(dos("U\\IMG.TRD")), 2);
  EXPECT_EQ(fs::file_size(host("U/IMG.TRD")), 655360u);
  EXPECT_FALSE(fs::exists(host("U/Velmora!.$00")));
}

TEST_F(Replacing, ANewCopyTakesTheSourcesPermissionBitsLessTheUmask) {
  struct Case {
    mode_t source, mask, copy;
  };
  for (Case c : {Case{0754, 022, 0754}, Case{0666, 027, 0640}, Case{04755, 022, 0755}, Case{0600, 0, 0600}}) {
    SCOPED_TRACE(std::to_string(c.source));
    put("SRC.BIN", "bytes");
    ASSERT_EQ(chmod(host("SRC.BIN").c_str(), c.source), 0);
    umask(c.mask);
    EXPECT_TRUE(copyDosFile(dos("SRC.BIN"), dos("NEW.BIN")));
    EXPECT_EQ(statusOf(host("NEW.BIN")).st_mode & 07777, c.copy);
    fs::remove(host("NEW.BIN"));
  }
  // While it is written, the temporary of a copy is as closed to others as the copy.
  put("SECRET.BIN", "bytes");
  ASSERT_EQ(chmod(host("SECRET.BIN").c_str(), 0640), 0);
  umask(022);
  Replacement copy;
  copy.modeSource = dos("SECRET.BIN");
  ASSERT_TRUE(beginReplacement(dos("NEW.BIN"), copy));
  EXPECT_EQ(statusOf(host("Velmora!.$00")).st_mode & 07777, 0640u);
  finishReplacement(copy, false);
  // A copy onto an existing file keeps that file's bits.
  put("OLD.BIN", "old");
  fs::permissions(host("OLD.BIN"), fs::perms(0600));
  EXPECT_TRUE(copyDosFile(dos("SRC.BIN"), dos("OLD.BIN")));
  EXPECT_EQ(statusOf(host("OLD.BIN")).st_mode & 07777, 0600u);
  EXPECT_EQ(bytes("OLD.BIN"), "bytes");
}

TEST_F(Replacing, AWriteOverALinkThatFailsAtAnyWriteLeavesTheFileAsItWas) {
  const std::string original = packableImage();
  auto setUp = [&] {
    clearDrive();
    put("LONG.BIN", std::string(700000, 's'));
    fs::create_directory(host("REAL"));
    put("REAL/IMG.TRD", original);
    fs::create_symlink("REAL/IMG.TRD", host("LINK.TRD"));
  };
  struct Case {
    const char* name;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"pack", [&] { return packImage(dos("LINK.TRD")); }},
      {"a longer copy", [&] { return copyDosFile(dos("LONG.BIN"), dos("LINK.TRD")); }},
      {"a shorter export", [&] { return writeTextFile(dos("LINK.TRD"), {"short"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp();
    const auto before = driveContents();
    const int writes = countWrites(c.run);
    for (int n = 1; n <= writes; ++n) {
      setUp();
      platform::dos::FaultPlan plan;
      plan.failWriteNumber = n;
      machine.dos.setFaultPlan(plan);
      EXPECT_FALSE(c.run()) << "write " << n;
      machine.dos.clearFaultPlan();
      EXPECT_TRUE(fs::is_symlink(host("LINK.TRD"))) << "write " << n;
      EXPECT_TRUE(driveContents() == before) << "write " << n;
    }
  }
}

// The temporary took the last free space: the file has none to grow by. Writing over the
// bytes it already holds needs no more, so only its growth can fail, and the file is as
// it was. Where writing over costs room too, the old content is kept all the same.
TEST_F(Replacing, AWriteOverALinkThatRunsOutOfRoomKeepsTheOldContent) {
  const int64_t originalSize = 9000;
  const int64_t longerSize = 100000;
  const std::string original(originalSize, 'o');
  const std::string longer(longerSize, 'n');
  auto setUp = [&] {
    clearDrive();
    put("LONG.BIN", longer);
    put("REAL.BIN", original);
    fs::create_hard_link(host("REAL.BIN"), host("LINK.BIN"));
  };
  setUp();
  const auto before = driveContents();
  const int64_t temporaryBytes = longerSize + originalSize;
  for (int64_t room : {int64_t{0}, int64_t{1}, int64_t{5000}, longerSize - originalSize - 1}) {
    SCOPED_TRACE(room);
    setUp();
    platform::dos::FaultPlan plan;
    plan.failAfterBytes = temporaryBytes + room;
    machine.dos.setFaultPlan(plan);
    EXPECT_FALSE(copyDosFile(dos("LONG.BIN"), dos("LINK.BIN")));
    machine.dos.clearFaultPlan();
    EXPECT_TRUE(driveContents() == before);
  }
  // Where even the bytes written over fail, and then the old ones put back, the old
  // content stays in the temporary, as closed to others as the file was.
  setUp();
  fs::permissions(host("REAL.BIN"), fs::perms(0600));
  platform::dos::FaultPlan plan;
  plan.failAfterBytes = temporaryBytes + (longerSize - originalSize) + 1000;
  machine.dos.setFaultPlan(plan);
  EXPECT_FALSE(copyDosFile(dos("LONG.BIN"), dos("LINK.BIN")));
  machine.dos.clearFaultPlan();
  EXPECT_TRUE(bytes("Velmora!.$00").ends_with(original));
  EXPECT_EQ(statusOf(host("Velmora!.$00")).st_mode & 07777, 0600u);
}

// A child writes two contents over a linked file by turns; the signal comes once the file
// is seen half written over. It must wait until the file is whole again, old or new.
TEST_F(Replacing, AnEndingSignalWaitsUntilAFileWrittenOverIsWholeAgain) {
  const size_t size = 1 << 22;
  const std::string first(size, 'a');
  const std::string second(size, 'b');
  put("A.BIN", first);
  put("B.BIN", second);
  put("REAL.BIN", first);
  fs::create_hard_link(host("REAL.BIN"), host("LINK.BIN"));
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(signalNumber, SIG_DFL);
      const rlimit noCore{0, 0};  // SIGQUIT leaves no core file behind
      setrlimit(RLIMIT_CORE, &noCore);
      for (int turn = 0;; ++turn) copyDosFile(dos(turn % 2 ? "A.BIN" : "B.BIN"), dos("LINK.BIN"));
    }
    // The first and the last byte differ only while the file is written over.
    int file = open(host("REAL.BIN").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    char firstByte = 0;
    char lastByte = 0;
    int status = 0;
    bool childRuns = true;
    while (pread(file, &firstByte, 1, 0) == 1 && pread(file, &lastByte, 1, size - 1) == 1 && firstByte == lastByte)
      if (waitpid(child, &status, WNOHANG) == child) {
        childRuns = false;
        break;
      }
    close(file);
    ASSERT_TRUE(childRuns) << "the child ended before it wrote over the file";
    kill(child, signalNumber);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    const std::string now = bytes("REAL.BIN");
    EXPECT_TRUE(now == first || now == second) << "a file of " << now.size() << " bytes, neither content";
    for (const char* temporary : {"Velmora!.$00", "Velmora!.$01"}) fs::remove(host(temporary));
  }
}

TEST_F(Replacing, TheTemporaryNameSkipsEveryEntryOfThatName) {
  struct Case {
    const char* kind;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a dangling symbolic link", [](const fs::path& p) { fs::create_symlink("missing", p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a file in another case", [](const fs::path& p) { testing_support::writeFile(p.parent_path() / "VELMORA!.$00", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    clearDrive();
    c.make(host("Velmora!.$00"));
    put("OLD.TRD", "old");
    EXPECT_TRUE(createImage(dos("NEW.TRD"), "new"));
    EXPECT_TRUE(copyDosFile(dos("NEW.TRD"), dos("OLD.TRD")));
    EXPECT_TRUE(writeTextFile(dos("OLD.TXT"), {"text"}));
    EXPECT_EQ(fs::file_size(host("OLD.TRD")), 655360u);
    EXPECT_FALSE(fs::exists(host("Velmora!.$01"))) << "no temporary is left";
  }
}

// Every leftover may hold the only whole copy of a file that was being written over, so
// none is removed; the writers still find a free name past a thousand of them.
TEST_F(Replacing, TemporariesKilledRunsLeftNeitherBlockAWriteNorAreTouched) {
  const std::string marks = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> leftovers;
  for (char first : marks)
    for (char second : marks) leftovers.push_back(std::string("Velmora!.$") + first + second);
  leftovers.pop_back();  // the last free name
  for (const std::string& name : leftovers) put(name, "left over");
  put("SRC.BIN", "new");
  put("OLD.BIN", "old");
  EXPECT_TRUE(copyDosFile(dos("SRC.BIN"), dos("OLD.BIN")));
  EXPECT_TRUE(writeTextFile(dos("OLD.TXT"), {"text"}));
  EXPECT_EQ(bytes("OLD.BIN"), "new");
  EXPECT_EQ(bytes("OLD.TXT"), "text\r\n");
  EXPECT_EQ(driveContents().size(), leftovers.size() + 3);
  for (const std::string& name : leftovers) ASSERT_EQ(bytes(name), "left over") << name;
}

TEST(TemporaryNames, AreTheWritersOwnAndTheOldSwapImage) {
  for (const char* name : {"VELMORA!.$00", "VELMORA!.$99", "velmora!.$42", "VELMORA!.$1A", "VELMORA!.$ZZ", "velmora!.$z0",
                           "VELMORA!.SWP"})
    EXPECT_TRUE(isTemporaryName(name)) << name;
  for (const char* name : {"VELMORA!.$1", "VELMORA!.$1_", "VELMORA!.$!0", "VELMORA!.TRD", "VELMORA.$00", "XVELMORA!.$00"})
    EXPECT_FALSE(isTemporaryName(name)) << name;
}

}  // namespace
