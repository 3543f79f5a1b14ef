// The whole-file copy: blocks, replacing, and the copies that must change nothing.
#include <gtest/gtest.h>

#include "files/filecopy.h"
#include "zxtest.h"

namespace {

class FileCopy : public zxtest::ZxTest {
 protected:
  std::string patterned(size_t size) {
    std::string content(size, '\0');
    zxtest::fillPattern(reinterpret_cast<uint8_t*>(content.data()), size, 42);
    return content;
  }
};

TEST_F(FileCopy, MovesTheFileInBlocksOfSixtyFiveThousandFiveHundredThirtyBytes) {
  struct Case {
    size_t size;
    int blocks;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{65530, 1}, Case{65531, 2}, Case{655360, 11}}) {
    std::string source = patterned(c.size);
    put("SRC.BIN", source);
    put("DST.BIN", std::string(700000, 'o'));  // replaced without a question
    bool copied = false;
    EXPECT_EQ(countWrites([&] { copied = copyDosFile(dos("SRC.BIN"), dos("DST.BIN")); }), c.blocks) << c.size;
    EXPECT_TRUE(copied);
    EXPECT_TRUE(bytes("DST.BIN") == source) << c.size;
    EXPECT_EQ(driveContents().size(), 2u);
  }
}

TEST_F(FileCopy, CopiesThatCannotHappenChangeNothing) {
  put("SRC.BIN", "source");
  put("RO.BIN", "read-only");
  std::filesystem::permissions(host("RO.BIN"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(host("SUB"));
  put("SUB/OLD.BIN", "old");
  auto before = driveContents();
  EXPECT_FALSE(copyDosFile(dos("MISSING.BIN"), dos("SUB\\OLD.BIN")));
  EXPECT_FALSE(copyDosFile(dos("SUB"), dos("SUB\\OLD.BIN")));   // a directory is no source
  EXPECT_FALSE(copyDosFile(dos("RO.BIN"), dos("SUB\\OLD.BIN")));  // nor a read-only file
  EXPECT_FALSE(copyDosFile(dos("SRC.BIN"), dos("SUB")));
  EXPECT_FALSE(copyDosFile(dos("SRC.BIN"), dos("RO.BIN")));
  EXPECT_FALSE(copyDosFile(dos("SRC.BIN"), dos("NODIR\\NEW.BIN")));
  EXPECT_TRUE(driveContents() == before);
}

TEST_F(FileCopy, ACopyOntoTheSourceItselfLeavesItIntact) {
  std::filesystem::create_directory(host("SUB"));
  put("SUB/GAME.TRD", patterned(655360));
  auto before = driveContents();
  for (std::string destination : {"C:\\SUB\\GAME.TRD", "c:\\sub\\game.trd", "C:\\SUB\\..\\SUB\\GAME.TRD"}) {
    EXPECT_TRUE(copyDosFile("C:\\SUB\\GAME.TRD", destination)) << destination;
    EXPECT_TRUE(driveContents() == before) << destination;
  }
}

// DOS sizes stop at 2,147,483,647 bytes: a larger host file would come out cut short. The
// first write fails by plan, so that the copy that is tried stops there and writes nothing.
TEST_F(FileCopy, AFileLargerThanADosSizeIsNotCopiedAtAll) {
  struct Case {
    uintmax_t size;
    bool tried;
  };
  for (Case c : {Case{2147483647u, true}, Case{2147483648u, false}, Case{5368709120u, false}}) {
    SCOPED_TRACE(c.size);
    clearDrive();
    put("BIG.TAP", "");
    std::filesystem::resize_file(host("BIG.TAP"), c.size);  // sparse: no disk space taken
    std::filesystem::create_directory(host("SUB"));
    put("SUB/BIG.TAP", "old");
    platform::dos::FaultPlan plan;
    plan.failWriteNumber = 1;
    machine.dos.setFaultPlan(plan);
    EXPECT_FALSE(copyDosFile(dos("BIG.TAP"), dos("SUB\\BIG.TAP")));
    EXPECT_EQ(machine.dos.faultPlan().writesSeen > 0, c.tried);
    machine.dos.clearFaultPlan();
    EXPECT_EQ(bytes("SUB/BIG.TAP"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host("SUB")), {}), 1);
  }
}

}  // namespace
