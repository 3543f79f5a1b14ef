// Real images and Hobeta files from elsewhere: read, packed, extracted and added back.
#include <gtest/gtest.h>

#include <algorithm>

#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;
namespace fs = std::filesystem;

// Sorted because a directory is listed in no fixed order; otherwise the record numbers in an image
// built from these files could change between runs.
std::vector<fs::path> fixtureFiles(std::string_view folder) {
  std::vector<fs::path> files;
  for (auto& entry : fs::directory_iterator(testing_support::fixturesDir() / std::string(folder)))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// One live file as read out of an image.
struct Kept {
  FileHeader header;
  uint16_t sectorCount;
  // Whole sectors, sectorCount * 256 bytes, so what follows the file's length in its last sector
  // is compared too.
  std::vector<uint8_t> data;
};

class RealFiles : public zxtest::ZxTest {
 protected:
  void SetUp() override { REQUIRE_FIXTURES(); }
  // The records before the end of the catalogue, as the catalogue holds them.
  int catalogueRecords(std::string_view image) {
    std::vector<uint8_t> track0(4096);
    EXPECT_TRUE(readCatalogue(dos(image), track0.data()));
    // A first name byte of zero ends the catalogue; deleted records carry another mark and are
    // counted. A full catalogue has no end marker, hence the bound of 128, which is tested before
    // the byte is read.
    int n = 0;
    while (n < 128 && track0[n * 16] != 0) ++n;
    return n;
  }
  // Deleted records are left out, so an index into the result equals the record number just when
  // no record before it is deleted.
  std::vector<Kept> liveFiles(std::string_view image) {
    std::vector<Kept> files;
    for (int r = 0, n = catalogueRecords(image); r < n; ++r) {
      FileBuffer buffer;
      EXPECT_TRUE(readImageFile(dos(image), uint8_t(r), buffer.file)) << r;
      if (buffer.file.header.name[0] == deletedMark) continue;
      files.push_back({buffer.file.header, buffer.file.sectorCount,
                       std::vector<uint8_t>(buffer.data.begin(), buffer.data.begin() + buffer.file.sectorCount * 256)});
    }
    return files;
  }
  // The sizes come first because the loop indexes got by the size of want. A failed ASSERT here
  // ends just this helper, and the calling test goes on.
  void expectSameFiles(const std::vector<Kept>& got, const std::vector<Kept>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_TRUE(zxtest::sameHeader(got[i].header, want[i].header)) << i;
      EXPECT_EQ(got[i].sectorCount, want[i].sectorCount) << i;
      EXPECT_TRUE(got[i].data == want[i].data) << i;
    }
  }
};

TEST_F(RealFiles, EveryImageReadsItsCatalogueAndFiles) {
  for (const fs::path& fixture : fixtureFiles("trd")) {
    SCOPED_TRACE(fixture.filename().string());
    putFixture("trd/" + fixture.filename().string(), "IMG.TRD");
    int records = catalogueRecords("IMG.TRD");
    EXPECT_EQ(records, getFileCount(dos("IMG.TRD")));  // these agree in every fixture
    EXPECT_GT(records, 0);
    // The result is dropped: the call is made for the check inside it that each listed record can
    // be read.
    liveFiles("IMG.TRD");
  }
}

TEST_F(RealFiles, PackingKeepsEveryLiveFileInOrder) {
  for (const fs::path& fixture : fixtureFiles("trd")) {
    SCOPED_TRACE(fixture.filename().string());
    putFixture("trd/" + fixture.filename().string(), "IMG.TRD");
    std::vector<Kept> before = liveFiles("IMG.TRD");
    std::string label = getDiskLabel(dos("IMG.TRD"));
    ASSERT_TRUE(packImage(dos("IMG.TRD")));
    EXPECT_EQ(fs::file_size(host("IMG.TRD")), 655360u);
    EXPECT_EQ(getDiskLabel(dos("IMG.TRD")), label);
    // Packing drops the deleted records, so the count must equal the live files found before.
    EXPECT_EQ(getFileCount(dos("IMG.TRD")), before.size());
    int used = 0;
    for (const Kept& file : before) used += file.sectorCount;
    // 2560 sectors less the 16 of track 0 leave 2544 for files; live files of 100 sectors in all
    // must leave 2444 free.
    EXPECT_EQ(getFreeSectors(dos("IMG.TRD")), 2544 - used);
    expectSameFiles(liveFiles("IMG.TRD"), before);
    EXPECT_EQ(driveContents().size(), 1u) << "no temporary is left";
  }
}

TEST_F(RealFiles, HobetaFilesPassTheHeaderTestUnlessTheirCheckValueIsWrong) {
  const std::vector<std::string> wrongCheckValue = {"psm_boot.$b", "tunnel_boot.$B"};
  int valid = 0;
  for (const fs::path& fixture : fixtureFiles("hobeta")) {
    std::string name = fixture.filename().string();
    putFixture("hobeta/" + name, "FILE.HOB");
    bool wrong = std::find(wrongCheckValue.begin(), wrongCheckValue.end(), name) != wrongCheckValue.end();
    EXPECT_EQ(hasValidHobetaHeader(dos("FILE.HOB")), !wrong) << name;
    // Counts by the list of names and not by the header test, so the 10 below fixes how many other
    // files the folder holds; adding a fixture means changing it.
    valid += !wrong;
  }
  EXPECT_EQ(valid, 10);
}

TEST_F(RealFiles, HobetaFilesGoIntoAnImageAndComeOutTheSame) {
  ASSERT_TRUE(createImage(dos("ALL.TRD"), "hobeta"));
  std::vector<std::string> originals;
  for (const fs::path& fixture : fixtureFiles("hobeta")) {
    putFixture("hobeta/" + fixture.filename().string(), "IN.HOB");
    originals.push_back(bytes("IN.HOB"));
    // The files with a wrong check value are in this folder too, and adding them must succeed as
    // well.
    ASSERT_EQ(addHobetaToImage(dos("IN.HOB"), dos("ALL.TRD")), addOk) << fixture.filename();
  }
  // The image started empty and took the files in order, so record r came from originals[r].
  for (size_t r = 0; r < originals.size(); ++r) {
    extractToHobeta(dos("ALL.TRD"), uint8_t(r), dos("OUT.HOB"));
    std::string out = bytes("OUT.HOB");
    // The header is written afresh with its right check value; all else is the same.
    std::string in = originals[r];
    EXPECT_EQ(out.substr(0, 15), in.substr(0, 15)) << r;
    EXPECT_EQ(out.substr(17), in.substr(17)) << r;
    EXPECT_TRUE(hasValidHobetaHeader(dos("OUT.HOB"))) << r;
  }
}

TEST_F(RealFiles, FilesExtractedFromImagesGoBackUnchanged) {
  for (const fs::path& fixture : fixtureFiles("trd")) {
    SCOPED_TRACE(fixture.filename().string());
    putFixture("trd/" + fixture.filename().string(), "IMG.TRD");
    std::vector<Kept> originals;
    ASSERT_TRUE(createImage(dos("BACK.TRD"), "back"));
    for (int r = 0, n = catalogueRecords("IMG.TRD"); r < n; ++r) {
      FileBuffer buffer;
      ASSERT_TRUE(readImageFile(dos("IMG.TRD"), uint8_t(r), buffer.file));
      if (buffer.file.header.name[0] == deletedMark) continue;
      std::string name = makeHobetaName(buffer.file.header.name, buffer.file.header.type);
      // This gives no result, so a failed extraction has to show in the add that follows or in the
      // final comparison. Adding right after each extraction also means that two files yielding
      // the same DOS name can share it, the later one replacing a file that is already in the
      // image.
      extractToHobeta(dos("IMG.TRD"), uint8_t(r), dos(name));
      ASSERT_EQ(addHobetaToImage(dos(name), dos("BACK.TRD")), addOk) << name;
      originals.push_back({buffer.file.header, buffer.file.sectorCount,
                           std::vector<uint8_t>(buffer.data.begin(), buffer.data.begin() + buffer.file.sectorCount * 256)});
    }
    expectSameFiles(liveFiles("BACK.TRD"), originals);
    // The next fixture must not meet the files extracted from this one.
    clearDrive();
  }
}

}  // namespace
