// Files picked by their index as ls gives it: one of two files of one name, for get, rm and
// the viewers.
#include <gtest/gtest.h>

#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

// Two files called same.C (records 0 and 1), a deleted one (2) and other.C (3); the sectors
// of record i are filled with the byte i + 1.
class ToolIndex : public testing::Test {
 protected:
  // dir is a member, so it is already built when this body writes the image into it.
  ToolIndex() { writeTwins(); }
  // Writes the image again from scratch, so a test can also call it to undo what a command
  // changed.
  void writeTwins() const {
    writeFile(dir / "twins.trd", text(trdOf({{"same    ", 'C', 0, 300, 2},
                                             {"same    ", 'C', 0, 10, 1},
                                             {"gone    ", 'C', 0, 5, 1, true},
                                             {"other   ", 'C', 0, 20, 1}})));
  }
  // With -O the data of all selected files comes out joined, with nothing between them, so a
  // caller can compare it with a plain sum of strings.
  std::string raw(const std::string& image, std::vector<std::string> selection) const {
    std::vector<std::string> args = {"get", image, "--as", "raw", "-O"};
    args.insert(args.end(), selection.begin(), selection.end());
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
  ToolDir dir;
};

TEST_F(ToolIndex, GetTakesTheRecordsPickedWithTheNamesMatched) {
  // The twins differ in both length and fill byte, so taking the wrong one, or joining them in the
  // wrong order, cannot go unseen.
  const std::string first(300, '\1'), second(10, '\2'), other(20, '\4');
  struct Case {
    std::vector<std::string> selection;
    std::string bytes;
  } cases[] = {
      {{"--index", "1"}, second},
      {{"--index", "0,1"}, first + second},
      {{"--index", "1", "--index", "0"}, first + second},  // given again; in catalogue order
      {{"--index=1,1"}, second},                            // each file once
      {{"same.C", "--index", "0"}, first + second},
      {{"other.C", "--index", "1"}, second + other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.selection));
    EXPECT_TRUE(raw("twins.trd", c.selection) == c.bytes);
  }
}

TEST_F(ToolIndex, AnIndexOfNoLiveFileIsRefusedAndABadOneIsUsage) {
  struct Case {
    std::string index;
    // 1 for a proper list that names a record with no live file, 2 for text that is not a list of
    // indexes at all.
    int code;
  } cases[] = {
      {"2", 1},  // deleted
      {"4", 1},  // past the last record
      {"1,9", 1},
      {"x", 2},
      {"", 2},
      {"1,", 2},
      {"-1", 2},
  };
  for (const char* command : {"get", "rm", "hex"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " --index '" + c.index + "'");
      // Needed before each case, as rm given "1,9" may delete record 1 and the next case would
      // start from a changed image.
      writeTwins();
      std::string before = readFile(dir / "twins.trd");
      ToolResult r = dir.run({command, "twins.trd", "--index", c.index});
      EXPECT_EQ(r.exitCode, c.code) << r.err;
      EXPECT_NE(r.err.find(c.code == 1 ? "matches --index" : "--index"), std::string::npos) << r.err;
      // In "1,9" the first index is a live file, which rm can delete while it reports the other,
      // so only the remaining cases must leave the image as it was.
      if (c.index != "1,9") {
        EXPECT_TRUE(readFile(dir / "twins.trd") == before);
      }
    }
  }
}

TEST_F(ToolIndex, RmDeletesTheOneRecordPicked) {
  // Without a name or an index rm is a usage error; it does not take that to mean every file.
  ToolResult none = dir.run({"rm", "twins.trd"});
  EXPECT_EQ(none.exitCode, 2) << none.err;
  // Converted before the rm below, so the archive still holds both files called same.C.
  ASSERT_EQ(dir.run({"convert", "twins.trd", "twins.scl"}).exitCode, 0);

  ToolResult r = dir.run({"rm", "twins.trd", "--index", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string listed = dir.run({"ls", "-la", "twins.trd"}).out;
  EXPECT_NE(listed.find("  0  same.C"), std::string::npos) << listed;
  EXPECT_NE(listed.find("  1* \\x01ame.C"), std::string::npos) << listed;  // a deleted name starts with 01h
  EXPECT_TRUE(raw("twins.trd", {"same.C"}) == std::string(300, '\1'));

  // An archive's files are its records: index 0 is its first same.C.
  r = dir.run({"rm", "twins.scl", "--index", "0"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.run({"ls", "twins.scl"}).out, "same.C\nother.C\n");
  // The ten bytes of 2 are the former second file, so it was the first that went, although the
  // names alone could not show it.
  EXPECT_TRUE(raw("twins.scl", {"same.C"}) == std::string(10, '\2'));
}

TEST_F(ToolIndex, TheViewersShowTheRecordPicked) {
  // A viewer shows one file, so a name that fits two is a usage error, and the message has to
  // point to --index as the way to choose.
  ToolResult both = dir.run({"hex", "twins.trd", "same.C"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("--index"), std::string::npos) << both.err;
  ToolResult second = dir.run({"hex", "twins.trd", "--index", "1"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  // The length tells the twins apart: record 1 has 10 bytes, record 0 has 300.
  EXPECT_NE(second.out.find("Length:    10"), std::string::npos) << second.out;
  // Two indexes are refused like an ambiguous name, although both records exist.
  ToolResult two = dir.run({"hex", "twins.trd", "--index", "0,1"});
  EXPECT_EQ(two.exitCode, 2) << two.err;
}

}  // namespace
