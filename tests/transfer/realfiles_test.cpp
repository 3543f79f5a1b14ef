// F5 with real Spectrum files: whole images copied file by file, images written out as
// Hobeta files, and real Hobeta files poured into an image until it is full.
#include <map>
#include <string>

#include "screen/messages.h"
#include "transferfixture.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagewriter.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
using testing_support::copyFixture;
using testing_support::fixturesDir;
using testing_support::readFile;

class RealFilesTest : public TransferTest {
 protected:
  void SetUp() override { REQUIRE_FIXTURES(); }
  // The fixture images, copied to C:\TRD\, as the DOS panel lists them. Cut images (shorter
  // than 655,360 bytes) are not images to the scan and do not appear.
  std::vector<std::string> listedImages() {
    copyFixture("trd", drive.path());
    showDirectory(left, "TRD");
    std::vector<std::string> names;
    for (uint16_t i = 1; i <= left.dosCount; ++i)
      if (left.dosRow(i).kind == DiskImage) names.push_back(left.entryFileName(i));
    size_t fullSize = 0;
    for (auto& entry : fs::directory_iterator(fixturesDir() / "trd")) fullSize += entry.file_size() == 655360;
    EXPECT_EQ(names.size(), fullSize);
    EXPECT_GE(names.size(), 20u);
    return names;
  }

  // Turns a DOS path into the host file behind it; a path that cannot be mapped comes back as an
  // empty fs::path.
  fs::path hostFile(const std::string& dosPath) {
    auto path = machine.dos.hostPath(dosPath);
    return path ? *path : fs::path();
  }
};

TEST_F(RealFilesTest, EveryFileOfEachImageIntoANewImage) {
  for (const std::string& name : listedImages()) {
    SCOPED_TRACE(name);
    showContainer(left, "TRD", name);
    // cursorPath is read after showContainer has put the cursor on the image. The row count is
    // then held against the catalogue read straight from the host, so the panel and imageFiles
    // must agree before anything is copied.
    std::vector<SpectrumFile> files = imageFiles(hostFile(left.cursorPath()));
    ASSERT_EQ(left.imageCount, files.size());
    selectAllImageRows(left);

    // NEW.TRD is made under the same name for each image, so createImage has to start it over
    // empty; the size check below expects this image's files alone.
    makeImage(drive / "NEW" / "NEW.TRD", {});
    showContainer(right, "NEW", "NEW.TRD");
    copy(left, right);
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front();
    std::vector<SpectrumFile> copied = imageFiles(drive / "NEW" / "NEW.TRD");
    ASSERT_EQ(copied.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(copied[i] == files[i]) << "record " << i;
    EXPECT_EQ(right.imageCount, files.size());
  }
}

// Track 1 sector 2 is sector 1 * 16 + 2 = 18 of the image, inside 17 to 24, so adding even this
// 2-sector file would overwrite `code`. The copy has to refuse with the no-space message and leave
// every byte as it was.
TEST_F(RealFilesTest, AnImageWhoseFirstFreeSectorLiesInsideAFileTakesNothing) {
  // pong's system sector gives track 1 sector 2 as the first free one: its file `code`
  // occupies sectors 17 to 24.
  fs::create_directories(drive / "DST");
  testing_support::writeFile(drive / "DST" / "PONG.TRD", readFile(fixturesDir() / "trd" / "ft_pong_main.trd"));
  fs::create_directories(drive / "SRC");
  testing_support::writeFile(drive / "SRC" / "GAME.$B", hobetaBytes(spectrumFile("game", 'B', 300, 2, 7)));
  const std::string before = readFile(drive / "DST" / "PONG.TRD");
  showDirectory(left, "SRC");
  showContainer(right, "DST", "PONG.TRD");
  left.dosCursor = rowOf(left, "GAME.$B");
  copy(left, right);
  EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(noFreeSpaceMessage)});
  EXPECT_TRUE(readFile(drive / "DST" / "PONG.TRD") == before);
}

TEST_F(RealFilesTest, EachImageOutAsHobetaFiles) {
  int n = 0;
  for (const std::string& name : listedImages()) {
    SCOPED_TRACE(name);
    showContainer(left, "TRD", name);
    std::vector<SpectrumFile> files = imageFiles(hostFile(left.cursorPath()));
    // A file of a DOS name already written asks before it is replaced; answered No,
    // the first file of each name stays and the run ends counting the others.
    std::map<std::string, const SpectrumFile*> expected;
    for (const SpectrumFile& file : files) {
      auto name8 = reinterpret_cast<const uint8_t*>(file.header.data());
      expected.emplace(upperCase(makeHobetaName(name8, static_cast<uint8_t>(file.header[8]))), &file);
    }
    size_t kept = files.size() - expected.size();
    selectAllImageRows(left);
    std::string directory = "OUT" + std::to_string(++n);
    fs::create_directories(drive / directory);
    showDirectory(right, directory);
    recorder.type(std::string(kept, 'n'));
    copy(left, right);
    EXPECT_EQ(recorder.messages, kept == 0 ? std::vector<std::string>{}
                                           : std::vector<std::string>{std::to_string(kept) + " file(s) not written."});
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(drive / directory), fs::directory_iterator())),
              expected.size());
    for (auto& [hobetaName, file] : expected) {
      std::string bytes = readFile(hostFile(right.path + hobetaName));
      ASSERT_EQ(bytes.size(), 17u + file->sectorCount * 256) << hobetaName;
      EXPECT_EQ(bytes[13], 0);
      uint16_t stored = static_cast<uint8_t>(bytes[15]) | static_cast<uint8_t>(bytes[16]) << 8;
      EXPECT_EQ(stored, hobetaCheckValue(bytes)) << hobetaName;
      EXPECT_TRUE(hobetaFile(bytes) == *file) << hobetaName;
    }
  }
}

TEST_F(RealFilesTest, HobetaFilesIntoAnImageUntilItIsFull) {
  copyFixture("hobeta", drive.path());
  // An image with 150 free sectors: 9 files of 255 sectors and one of 99 fill the rest.
  std::vector<SpectrumFile> fillers(9, spectrumFile("filler", 'C', 65280, 255, 0));
  // 9 * 255 + 99 = 2394 sectors, so 150 remain only if a new image starts with 2544 free. The
  // lengths fill their sectors exactly: 99 * 256 = 25344.
  fillers.push_back(spectrumFile("filler", 'C', 25344, 99, 0));
  makeImage(drive / "IMG" / "FULL.TRD", fillers);
  ASSERT_EQ(imageFreeSectors(drive / "IMG" / "FULL.TRD"), 150);

  showDirectory(left, "HOBETA");
  showContainer(right, "IMG", "FULL.TRD");
  std::vector<SpectrumFile> expectedFiles = fillers;
  std::vector<std::string> expectedMessages;
  int free = 150;
  bool acceptedAfterRefusal = false;
  for (uint16_t i = 1; i <= left.dosCount; ++i) {
    if (left.dosRow(i).kind != Hobeta) continue;
    selectDosRow(left, i);
    SpectrumFile file = hobetaFile(readFile(hostFile(left.entryPath(i))));
    // Strictly less: a file that needs as many sectors as are free is refused. With 150 free, 149
    // sectors fit and leave 1, but 150 do not. A refusal leaves free as it is, so a smaller file
    // further down can still go in.
    if (file.sectorCount < free) {
      expectedFiles.push_back(file);
      free -= file.sectorCount;
      acceptedAfterRefusal = !expectedMessages.empty();
    } else {
      expectedMessages.push_back("No free space in TRD file.");
    }
  }
  // These checks are on the fixtures, not on the copy: without a refusal and a later acceptance
  // among them, the test could not show that the copy goes on after a refused file.
  ASSERT_GE(left.dosSelectedCount, 10);
  ASSERT_FALSE(expectedMessages.empty());
  ASSERT_TRUE(acceptedAfterRefusal) << "a smaller file after a refused one";

  copy(left, right);
  EXPECT_EQ(recorder.messages, expectedMessages);
  std::vector<SpectrumFile> files = imageFiles(drive / "IMG" / "FULL.TRD");
  ASSERT_EQ(files.size(), expectedFiles.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(files[i] == expectedFiles[i]) << "record " << i;
  EXPECT_EQ(imageFreeSectors(drive / "IMG" / "FULL.TRD"), free);
  EXPECT_EQ(right.imageCount, files.size());
}

}  // namespace
}  // namespace transfer_test
