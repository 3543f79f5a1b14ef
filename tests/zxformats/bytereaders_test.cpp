// The readers and the writer of an image's or Hobeta file's bytes give what the functions
// that work on the files by their DOS paths give, on real files and on cut and odd ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "zxformats/hobeta.h"
#include "zxformats/imagewriter.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;
namespace fs = std::filesystem;

std::vector<uint8_t> fileBytes(const fs::path& path) {
  std::string content = testing_support::readFile(path);
  return std::vector<uint8_t>(content.begin(), content.end());
}

// Gives the files of a fixture folder as pairs of name and bytes. A directory is listed in no
// fixed order, so the pairs are sorted by name; the tests take the first one as the base of their
// cut and altered variants, and sorting keeps that choice the same from run to run.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fixtures(std::string_view folder) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (auto& entry : fs::directory_iterator(testing_support::fixturesDir() / std::string(folder)))
    files.emplace_back(entry.path().filename().string(), fileBytes(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> bytesOf(const std::string& content) { return std::vector<uint8_t>(content.begin(), content.end()); }

// The readers are set against each other on the real files, or on files built here.
enum class Files { built, real };

class ByteReaders : public zxtest::ZxTest, public ::testing::WithParamInterface<Files> {
 protected:
  void SetUp() override {
    if (GetParam() == Files::real) REQUIRE_FIXTURES();
  }
  // With real files the folder must hold at least one, because images() and the Hobeta test both
  // call front() on the result.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> filesIn(std::string_view folder) {
    if (GetParam() == Files::real) return fixtures(folder);
    using testing_support::ZxFile;
    if (folder == "hobeta") return {{"built", bytesOf(testing_support::hobetaOf(ZxFile{"code", 'C', 40000, 700, 3}))}};
    // The image with files in it comes first because images() cuts its variants from the first
    // entry, and a cut inside a file needs one.
    return {{"built", bytesOf(testing_support::imageOf({ZxFile{"prog", 'B', 10, 300, 2},
                                                        ZxFile{"\x01gone", 'C', 32768, 256, 1},
                                                        ZxFile{"code", 'C', 32768, 6912, 27}}))},
            {"built, empty", bytesOf(testing_support::imageOf({}, "empty"))}};
  }
  // Images beside those: cut inside track 0, inside the system sector and inside a file, and
  // one whose first free position lies inside track 0 (its append covers the catalogue).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images() {
    auto all = filesIn("trd");
    // A copy and not a reference: the emplace_back calls below may move the vector's elements.
    std::vector<uint8_t> full = all.front().second;
    // 100 bytes end four bytes into the seventh 16-byte record; 2048 + 230 ends within the system
    // sector, which starts at 2048; 4096 + 300 leaves one whole sector after track 0 and 44 bytes
    // of the next.
    for (size_t size : {size_t(100), size_t(2048 + 230), size_t(4096 + 300)})
      all.emplace_back("cut at " + std::to_string(size), std::vector<uint8_t>(full.begin(), full.begin() + size));
    std::vector<uint8_t> overTrack0 = newImageBytes("low");
    // Byte 226 of the system sector holds the track of the first free position, so zero places
    // that position in track 0.
    overTrack0[2048 + 226] = 0;
    all.emplace_back("free position in track 0", overTrack0);
    return all;
  }
};

TEST_P(ByteReaders, ImageReadersAgreeWithTheReadsOfTheFile) {
  for (const auto& [name, image] : images()) {
    putBytes("A.TRD", image);
    std::span<const uint8_t> diskInfo = diskInfoOf(image);
    EXPECT_EQ(freeSectorsOf(diskInfo), getFreeSectors(dos("A.TRD"))) << name;
    EXPECT_EQ(fileCountOf(diskInfo), getFileCount(dos("A.TRD"))) << name;
    EXPECT_EQ(diskLabelOf(diskInfo), getDiskLabel(dos("A.TRD"))) << name;
    std::vector<uint8_t> track0(4096);
    ASSERT_TRUE(readCatalogue(dos("A.TRD"), track0.data())) << name;
    EXPECT_EQ(catalogueLength(image), catalogueLength(track0)) << name;
    // The catalogue holds 128 records, so 128 and 129 lie past it and show that both readers
    // answer alike there too.
    for (int record = 0; record < 130; ++record) {
      FileBuffer fromBytes, fromFile;
      bool bytesOk = imageFileOf(image, uint8_t(record), fromBytes.file);
      bool fileOk = readImageFile(dos("A.TRD"), uint8_t(record), fromFile.file);
      // The comparisons below also run when both readers refused the record, so what a refused
      // read leaves in the buffer must match as well.
      ASSERT_EQ(bytesOk, fileOk) << name << " record " << record;
      EXPECT_TRUE(zxtest::sameHeader(fromBytes.file.header, fromFile.file.header)) << name << " record " << record;
      EXPECT_EQ(fromBytes.file.sectorCount, fromFile.file.sectorCount) << name << " record " << record;
      EXPECT_TRUE(fromBytes.data == fromFile.data) << name << " record " << record;
    }
  }
}

TEST_P(ByteReaders, AppendToBytesMakesTheImageTheFileAppendMakes) {
  for (const auto& [name, image] : images()) {
    // No sectors, a few, and the most that one byte can count.
    for (uint16_t sectors : {uint16_t(0), uint16_t(3), uint16_t(255)}) {
      FileBuffer file;
      makeFile(file, "added", 'C', sectors, uint8_t(sectors));
      putBytes("A.TRD", image);
      // The append works in place, so it gets a copy, and image stays as the reference for a
      // refused append.
      std::vector<uint8_t> inMemory = image;
      bool bytesOk = appendToImageBytes(inMemory, file.file);
      bool fileOk = appendFile(dos("A.TRD"), file.file);
      std::string label = name + " + " + std::to_string(sectors) + " sectors";
      if (image.size() < imageBytes && !bytesOk) {
        // The file grows where the bytes cannot; nothing of the bytes has changed.
        EXPECT_TRUE(inMemory == image) << label;
        continue;
      }
      EXPECT_EQ(bytesOk, fileOk) << label;
      // Compared after a refusal as well, so both sides must end with the same bytes whichever way
      // the append went.
      EXPECT_TRUE(inMemory == fileBytes(host("A.TRD"))) << label;
    }
  }
}

TEST_P(ByteReaders, HobetaReadersAgreeWithTheReadsOfTheFile) {
  auto files = filesIn("hobeta");
  std::vector<uint8_t> real = files.front().second;
  // The check value takes bytes 15 and 16 of the 17-byte header, so 16 bytes cut it in half.
  files.emplace_back("header cut", std::vector<uint8_t>(real.begin(), real.begin() + 16));
  files.emplace_back("sectors cut", std::vector<uint8_t>(real.begin(), real.end() - 1));
  std::vector<uint8_t> wrongCheck = real;
  // Byte 15 is the low half of the check value; one flipped bit changes it while the header bytes
  // before it stay as they are.
  wrongCheck[15] ^= 1;
  files.emplace_back("wrong check value", wrongCheck);
  files.emplace_back("empty", std::vector<uint8_t>{});
  for (const auto& [name, bytes] : files) {
    putBytes("A.$C", bytes);
    EXPECT_EQ(isValidHobetaHeader(bytes), hasValidHobetaHeader(dos("A.$C"))) << name;
    FileBuffer fromBytes, fromFile;
    EXPECT_EQ(hobetaFileOf(bytes, fromBytes.file), loadHobetaFile(dos("A.$C"), fromFile.file)) << name;
    EXPECT_TRUE(zxtest::sameHeader(fromBytes.file.header, fromFile.file.header)) << name;
    EXPECT_EQ(fromBytes.file.sectorCount, fromFile.file.sectorCount) << name;
    EXPECT_TRUE(fromBytes.data == fromFile.data) << name;
  }
  // A header made for a file is the one its Hobeta file starts with.
  FileBuffer file;
  // The comparison below takes in the check value, so the first Hobeta file must load and carry
  // the right one.
  ASSERT_TRUE(hobetaFileOf(real, file.file));
  HobetaHeader made = hobetaHeaderFor(file.file);
  EXPECT_EQ(0, std::memcmp(&made, real.data(), sizeof made));
}

INSTANTIATE_TEST_SUITE_P(Files, ByteReaders, ::testing::Values(Files::built, Files::real),
                         [](const auto& info) { return info.param == Files::real ? "Real" : "Built"; });

}  // namespace
