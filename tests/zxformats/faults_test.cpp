// Writes that fail part-way, at every write an operation makes: the files it was changing
// stay byte for byte as they were, no temporary is left, and the operation says it failed.
#include <gtest/gtest.h>

#include <functional>

#include "files/filecopy.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;

class WriteFaults : public zxtest::ZxTest {
 protected:
  // Clears the drive before putting the files back, so a temporary left by one round cannot slip
  // into the comparison of the next.
  void restore(const std::map<std::string, std::string>& files) {
    clearDrive();
    for (auto& [name, content] : files) put(name, content);
  }
  // File i gets 3 + i sectors and seed i, so two files take 3 and 4 sectors. The default of -1
  // deletes no record.
  void imageWith(std::string_view name, int files, int deletedRecord = -1) {
    ASSERT_TRUE(createImage(dos(name), "faults"));
    for (int i = 0; i < files; ++i) {
      FileBuffer file;
      makeFile(file, "file" + std::to_string(i), 'C', uint16_t(3 + i), uint8_t(i));
      ASSERT_TRUE(appendFile(dos(name), file.file));
    }
    if (deletedRecord >= 0) {
      ASSERT_TRUE(markDeleted(dos(name), uint8_t(deletedRecord)));
    }
  }
  void hobetaFile(std::string_view name, uint16_t sectors, uint8_t seed) {
    FileBuffer file;
    makeFile(file, "hob", 'B', sectors, seed);
    ASSERT_TRUE(writeHobetaFile(dos(name), file.file));
  }

  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<bool()> run;  // false when the operation reports failure
    int expectedWrites;
  };

  // Runs the operation once without a fault to count its writes, then once for each of them with
  // that write failing. For a count of 3 it runs with n = 1, 2 and 3, starting from the snapshot
  // taken after setup.
  void checkEveryWrite(const Case& c) {
    SCOPED_TRACE(c.name);
    restore({});
    c.setup();
    const auto before = driveContents();
    int writes = countWrites(c.run);
    EXPECT_EQ(writes, c.expectedWrites);
    // Goes by the measured count and not the expected one, so a wrong expectedWrites still leaves
    // no counted write untried.
    for (int n = 1; n <= writes; ++n) {
      // The counting run has already changed the drive, so even the first round has to start from
      // the snapshot.
      restore(before);
      platform::dos::FaultPlan plan;
      plan.failWriteNumber = n;
      machine.dos.setFaultPlan(plan);
      bool reported = c.run();
      machine.dos.clearFaultPlan();
      EXPECT_FALSE(reported) << "write " << n;
      EXPECT_TRUE(driveContents() == before) << "write " << n;
    }
  }
};

// The lambdas capture newFile by reference and run inside this test, while it is still alive.
// Splitting an operation's output into more or fewer writes means changing the count in its case.
TEST_F(WriteFaults, EveryWriteOfEveryWriter) {
  FileBuffer newFile;
  makeFile(newFile, "new", 'C', 4, 99);
  const Case cases[] = {
      {"appendFile", [&] { imageWith("A.TRD", 2, 0); }, [&] { return appendFile(dos("A.TRD"), newFile.file); }, 3},
      {"appendFile extending a cut image", [&] { putCutImage("CUT.TRD"); },
       [&] { return appendFile(dos("CUT.TRD"), newFile.file); }, 3},
      {"createImage over an image", [&] { imageWith("A.TRD", 1); }, [&] { return createImage(dos("A.TRD"), "new"); },
       1},
      {"createImage of a new file", [] {}, [&] { return createImage(dos("NEW.TRD"), "new"); }, 1},
      {"writeHobetaFile over a Hobeta file", [&] { hobetaFile("OLD.$B", 3, 1); },
       [&] { return writeHobetaFile(dos("OLD.$B"), newFile.file); }, 1},  // the file's bytes in one write
      {"extractToHobeta over a Hobeta file",
       [&] {
         imageWith("A.TRD", 1);
         hobetaFile("OLD.$C", 3, 1);
       },
       [&] {
         // With a fixed false below, the check for a reported failure passes by itself; this case
         // rests on the write count and the drive's contents.
         extractToHobeta(dos("A.TRD"), 0, dos("OLD.$C"));
         return false;  // it reports nothing
       },
       1},
      {"copyDosFile over a file",
       [&] {
         // The image is 655360 bytes and the copy moves 65530 at a time: ten full blocks make
         // 655300, and the last 60 bytes take the eleventh write.
         imageWith("SRC.TRD", 1);
         put("DST.TRD", "the old destination");
       },
       [&] { return copyDosFile(dos("SRC.TRD"), dos("DST.TRD")); }, 11},
      {"markDeleted", [&] { imageWith("A.TRD", 2); }, [&] { return markDeleted(dos("A.TRD"), 1); }, 2},
      {"addHobetaToImage",
       [&] {
         imageWith("A.TRD", 1);
         hobetaFile("IN.$B", 2, 5);
       },
       [&] { return addHobetaToImage(dos("IN.$B"), dos("A.TRD")) == addOk; }, 3},
      // The packed image, made in memory, in one write.
      {"packImage", [&] { imageWith("A.TRD", 4, 1); }, [&] { return packImage(dos("A.TRD")); }, 1},
  };
  for (const Case& c : cases) checkEveryWrite(c);
}

TEST_F(WriteFaults, ADiskThatFillsDuringACopyOrPackChangesNothing) {
  // Record 2 is deleted so that packing has sectors to close up.
  imageWith("A.TRD", 4, 2);
  put("DST.TRD", "the old destination");
  const auto before = driveContents();
  auto fullAfter = [&](int64_t bytes) {
    platform::dos::FaultPlan plan;
    plan.failAfterBytes = bytes;
    machine.dos.setFaultPlan(plan);
  };
  // 200000 bytes let three blocks of 65530 through, 196590 bytes in all, and run out in the
  // fourth.
  for (int64_t limit : {0, 1000, 200000}) {
    fullAfter(limit);
    EXPECT_FALSE(copyDosFile(dos("A.TRD"), dos("DST.TRD"))) << limit;
    machine.dos.clearFaultPlan();
    EXPECT_TRUE(driveContents() == before) << limit;
  }
  // At the start, within, and at the last byte of the packed image.
  for (int64_t limit : {0, 1000, 655360 - 1}) {
    fullAfter(limit);
    EXPECT_FALSE(packImage(dos("A.TRD"))) << limit;
    machine.dos.clearFaultPlan();
    EXPECT_TRUE(driveContents() == before) << limit;
  }
}

TEST_F(WriteFaults, ADiskThatFillsDuringAnAppendLeavesNoRecordPointingAtMissingData) {
  imageWith("A.TRD", 2);
  const std::string before = bytes("A.TRD");
  FileBuffer file;
  // 40 sectors are 10240 bytes, so the limit of 3000 falls inside the twelfth sector of the data.
  makeFile(file, "big", 'C', 40, 7);
  platform::dos::FaultPlan plan;
  plan.failAfterBytes = 3000;  // part of the data goes out, then nothing more
  machine.dos.setFaultPlan(plan);
  EXPECT_FALSE(appendFile(dos("A.TRD"), file.file));
  machine.dos.clearFaultPlan();
  std::string after = bytes("A.TRD");
  ASSERT_EQ(after.size(), before.size());
  // Track 0, the first 4096 bytes, decides which files the image lists. The sectors past it are
  // not compared: bytes written there belong to no file as long as no record points at them.
  EXPECT_EQ(after.substr(0, 4096), before.substr(0, 4096)) << "catalogue and system sector as they were";
  EXPECT_EQ(getFileCount(dos("A.TRD")), 2);
}

}  // namespace
