// put and new name raw and screen files after their host file, and say when a name is cut
// or given twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/testmachine.h"
#include "support/zximages.h"
#include "tool/toolrun.h"

namespace {

using namespace tooltest;
using testing_support::writeFile;

TEST(ToolPutNames, AfterTheHostFileWithCutsAndTwinsOnStandardError) {
  ToolDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  writeFile(dir / "a" / "title.scr", std::string(6912, '\x11'));
  writeFile(dir / "b" / "title.scr", std::string(6144, '\x22'));
  writeFile(dir / "levelmusic.bin", "tune");
  writeFile(dir / "short.bin", "data");
  dir.file("UMT2_3.$B", testing_support::hobetaOf({"UMT2_3", 'B', 10, 1000, 4}));
  ToolResult made = dir.run({"new", "d.trd", "a/title.scr", "b/title.scr", "levelmusic.bin", "UMT2_3.$B"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.err,
            "velmora-tool: b/title.scr: named title.C, as a/title.scr is in this run\n"
            "velmora-tool: levelmusic.bin: named levelmus.C, its name cut to 8 characters\n");
  ToolResult put = dir.run({"put", "d.trd", "short.bin"});
  EXPECT_EQ(put.exitCode, 0) << put.err;
  EXPECT_EQ(put.err, "");  // a name already in the image is no twin of this run
  ToolResult listed = dir.run({"ls", "d.trd", "-l"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // Screens at the screen's address, the Hobeta file with its own name.
  EXPECT_NE(listed.out.find("title.C      C  16384  6912"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("title.C      C  16384  6144"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("levelmus.C   C  32768     4"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("short.C      C  32768     4"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("Screen$"), std::string::npos) << listed.out;
}

}  // namespace
