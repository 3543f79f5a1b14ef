// Every file the tool writes goes through the replacement the panels use: a symbolic link is
// written through, hard links stay one file, another owner's file keeps its owner and mode,
// and no temporary stays behind. Writers of one image at one time never lose a change.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tool/toolrun.h"
#include "tool/tooltest.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagewriter.h"
#include "zxformats/zxtest.h"

namespace {

using namespace tooltest;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// A disk with a program, a screen and a deleted file, and a system sector that agrees.
Bytes sourceDisk() {
  return trdOf({{"prog    ", 'B', 10, 300, 2}, {"pic     ", 'C', 16384, 6912, 27}, {"gone    ", 'C', 0, 100, 1, true}});
}

enum class Link { symbolic, hard, otherOwner };

struct WriteCase {
  const char* what;
  std::vector<std::string> args;  // OUT stands for the path written
  std::string out;                // its name, in out/ for get
  bool image;                     // OUT starts as the source disk (with a wrong free count for check)
};

bool hasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("Velmora!", 0) == 0) return true;
  return false;
}

TEST(ToolSharedWrites, EveryWriterKeepsLinksOwnerAndMode) {
  const WriteCase cases[] = {
      {"put", {"put", "OUT", "f.bin", "--name", "notes"}, "img.trd", true},
      {"rm", {"rm", "OUT", "prog"}, "img.trd", true},
      {"pack", {"pack", "OUT"}, "img.trd", true},
      {"check --fix", {"check", "--fix", "OUT"}, "img.trd", true},
      {"convert", {"convert", "src.trd", "OUT"}, "out.scl", false},
      {"hex -o", {"hex", "src.trd", "prog", "-o", "OUT"}, "dump.txt", false},
      {"basic -o", {"basic", "src.trd", "prog", "-o", "OUT"}, "prog.txt", false},
      {"scr -o", {"scr", "src.trd", "pic", "-o", "OUT"}, "pic.png", false},
      {"get -f", {"get", "src.trd", "prog", "--as", "raw", "-f", "-o", "out"}, "out/prog.B", false},
  };
  const std::pair<Link, const char*> links[] = {
      {Link::symbolic, "symbolic link"}, {Link::hard, "hard link"}, {Link::otherOwner, "another owner's 0640 file"}};
  for (const auto& [link, linkName] : links) {
    if (link == Link::otherOwner && ::geteuid() != 0) continue;  // only root can make one to test
    for (const WriteCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " over a " + linkName);
      ToolDir dir;
      Bytes disk = sourceDisk();
      writeFile(dir / "src.trd", text(disk));
      writeFile(dir / "f.bin", std::string(700, 'f'));
      fs::create_directories(dir / "out");
      fs::create_directories(dir / "real");
      Bytes start = disk;
      if (c.image) start[2048 + 229] ^= 1;  // a free count for check --fix to repair
      std::string before = c.image ? text(start) : "old content";
      fs::path named = dir / c.out;
      fs::path real = dir / "real" / fs::path(c.out).filename();
      std::vector<std::string> args = c.args;
      for (std::string& a : args)
        if (a == "OUT") a = c.out;
      switch (link) {
        case Link::symbolic:
          writeFile(real, before);
          fs::create_symlink(real, named);
          break;
        case Link::hard:
          writeFile(real, before);
          fs::create_hard_link(real, named);
          break;
        case Link::otherOwner:
          writeFile(named, before);
          real = named;
          ASSERT_EQ(::chown(named.c_str(), 65534, 65534), 0);
          fs::permissions(named, fs::perms(0640));
          break;
      }
      struct stat was {};
      ASSERT_EQ(::stat(real.c_str(), &was), 0);
      ToolResult r = dir.run(args);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(readFile(real), before) << "the real file was not written";
      struct stat now {};
      ASSERT_EQ(::stat(named.c_str(), &now), 0);
      if (link == Link::symbolic) {
        EXPECT_TRUE(fs::is_symlink(named));
      }
      if (link == Link::hard) {
        EXPECT_EQ(now.st_nlink, 2u);
        EXPECT_EQ(now.st_ino, was.st_ino);
      }
      EXPECT_EQ(now.st_uid, was.st_uid);
      EXPECT_EQ(now.st_gid, was.st_gid);
      EXPECT_EQ(now.st_mode & 07777, was.st_mode & 07777);
      EXPECT_FALSE(hasTemporary(dir.path()) || hasTemporary(dir / "real") || hasTemporary(dir / "out"));
    }
  }
}

// Runs velmora-tool with arguments in dir at the same time as the others started with it.
struct ToolRun {
  explicit ToolRun(std::vector<std::string> arguments) : args(std::move(arguments)) {}
  std::vector<std::string> args;
  int exitCode = -1;
  std::string err;
};

void runTogether(const fs::path& dir, const fs::path& capture, std::vector<ToolRun>& runs) {
  std::vector<std::thread> threads;
  for (size_t i = 0; i < runs.size(); ++i)
    threads.emplace_back([&, i] {
      fs::path err = capture / ("err" + std::to_string(i));
      std::vector<std::string> argv = {VELMORA_TOOL_BINARY};
      argv.insert(argv.end(), runs[i].args.begin(), runs[i].args.end());
      runs[i].exitCode = testing_support::runProcess(argv, dir, "/dev/null", "/dev/null", err);
      runs[i].err = readFile(err);
    });
  for (std::thread& t : threads) t.join();
}

std::string listing(const ToolDir& dir, const std::string& image) { return dir.run({"ls", image}).out; }

TEST(ToolSharedWrites, ConcurrentWritersOfOneImageLoseNothing) {
  ToolDir dir;
  ASSERT_EQ(dir.run({"new", "img.trd"}).exitCode, 0);
  std::vector<ToolRun> puts;
  for (int i = 0; i < 24; ++i) {
    writeFile(dir / ("f" + std::to_string(i)), std::string(300 + i, char('a' + i % 26)));
    puts.emplace_back(std::vector<std::string>{"put", "img.trd", "f" + std::to_string(i), "--name", "file" + std::to_string(i)});
  }
  runTogether(dir.path(), dir.path().parent_path(), puts);
  std::string files = listing(dir, "img.trd");
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    // Every writer either got its file in or said why not, with a non-zero exit.
    bool present = files.find("file" + std::to_string(i) + ".C\n") != std::string::npos;
    EXPECT_TRUE(present ? puts[i].exitCode == 0 : puts[i].exitCode != 0 && !puts[i].err.empty()) << puts[i].err;
    EXPECT_TRUE(present) << puts[i].err;
  }

  // A put beside a delete and pack of another file: both happen.
  std::vector<ToolRun> mixed;
  for (int i = 0; i < 6; ++i) {
    mixed.emplace_back(std::vector<std::string>{"put", "img.trd", "f0", "--name", "more" + std::to_string(i)});
    mixed.emplace_back(std::vector<std::string>{"rm", "img.trd", "file" + std::to_string(i), "--pack"});
  }
  runTogether(dir.path(), dir.path().parent_path(), mixed);
  files = listing(dir, "img.trd");
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(files.find("more" + std::to_string(i) + ".C\n"), std::string::npos) << files;
    EXPECT_EQ(files.find("file" + std::to_string(i) + ".C\n"), std::string::npos) << files;
  }
  EXPECT_EQ(dir.run({"check", "img.trd"}).out, "img.trd: sound\n");
  EXPECT_FALSE(hasTemporary(dir.path()));
}

TEST(ToolSharedWrites, AnImageLockedTooLongIsRefusedByName) {
  ToolDir dir;
  ASSERT_EQ(dir.run({"new", "img.trd"}).exitCode, 0);
  writeFile(dir / "f", "x");
  std::string before = readFile(dir / "img.trd");
  int held = ::open((dir / "img.trd").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ::setenv("VELMORA_LOCK_WAIT", "1", 1);
  ToolResult r = dir.run({"put", "img.trd", "f"});
  ::unsetenv("VELMORA_LOCK_WAIT");
  ::close(held);
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_NE(r.err.find("img.trd: another program is changing it"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir / "img.trd"), before);
}

// The panels' writer and the tool on one image at one time.
class ToolBesidePanels : public zxtest::ZxTest {};

TEST_F(ToolBesidePanels, NeitherLosesTheOthersFiles) {
  ASSERT_TRUE(createImage(dos("IMG.TRD"), "shared"));
  for (int i = 0; i < 12; ++i) writeFile(host("T" + std::to_string(i)), std::string(200, 't'));
  std::vector<ToolRun> tool;
  for (int i = 0; i < 12; ++i)
    tool.emplace_back(std::vector<std::string>{"put", "IMG.TRD", "T" + std::to_string(i), "--name", "tool" + std::to_string(i)});
  ToolDir capture;
  std::thread tools([&] { runTogether(drive.path(), capture.path(), tool); });
  for (int i = 0; i < 12; ++i) {
    zxtest::FileBuffer file;
    makeFile(file, "panel" + std::to_string(i), 'C', 2, uint8_t(i));
    EXPECT_TRUE(appendFile(dos("IMG.TRD"), file.file)) << i;
  }
  tools.join();
  fs::copy_file(host("IMG.TRD"), capture / "img.trd");
  std::string files = listing(capture, "img.trd");
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(tool[i].exitCode, 0) << tool[i].err;
    EXPECT_NE(files.find("tool" + std::to_string(i) + ".C\n"), std::string::npos) << files;
    EXPECT_NE(files.find("panel" + std::to_string(i) + ".C\n"), std::string::npos) << files;
  }
}

TEST(ToolSharedWrites, CheckNotesOldRecordsPastTheEndAndFixLeavesThem) {
  ToolDir dir;
  Bytes disk = trdOf({{"one     ", 'C', 0, 256, 1}, {"two     ", 'C', 0, 256, 1}, {"three   ", 'C', 0, 256, 1},
                      {"four    ", 'C', 0, 256, 1}});
  disk[2 * 16] = 0;  // the catalogue now ends at record 2; records 3 and 4 stay from before
  disk[2048 + 228] = 2;
  writeFile(dir / "img.trd", text(disk));
  ToolResult r = dir.run({"check", "--fix", "img.trd"});
  EXPECT_NE(r.out.find("img.trd: note: record 3 holds old data after the end of the catalogue (record 2)"),
            std::string::npos) << r.out;
  EXPECT_EQ(readFile(dir / "img.trd").substr(48, 16), text(disk).substr(48, 16));
  // A put there moves the end past the new record: the old one never comes back.
  writeFile(dir / "f", std::string(300, 'n'));
  ASSERT_EQ(dir.run({"put", "img.trd", "f", "--name", "new"}).exitCode, 0);
  EXPECT_EQ(listing(dir, "img.trd"), "one.C\ntwo.C\nnew.C\n");
  EXPECT_EQ(dir.run({"check", "img.trd"}).out, "img.trd: sound\n");
}

TEST(ToolSharedWrites, AnImageFromStandardInputGoesToStandardOutput) {
  // No file to lock or replace: the edited image is the output.
  ToolDir dir;
  writeFile(dir / "in.trd", text(sourceDisk()));
  writeFile(dir / "f", "x");
  ToolResult r = dir.run({"put", "-", "f", "--name", "piped"}, dir / "in.trd");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  writeFile(dir / "out.trd", r.out);
  EXPECT_EQ(listing(dir, "out.trd"), "prog.B\npic.C\npiped.C\n");
  EXPECT_EQ(readFile(dir / "in.trd"), text(sourceDisk()));
}

}  // namespace
