// Real images from elsewhere: their catalogues as the panel shows them, extraction of
// every file, and delete then pack.
#include <algorithm>
#include <filesystem>
#include <map>

#include "dospanel/openrow.h"
#include "imagepaneltest.h"
#include "screen/keys.h"
#include "zxformats/hobeta.h"

namespace imagepanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::copyFixture;
using testing_support::fixturesDir;
using testing_support::readFile;

class RealFilesTest : public ImagePanelTest {
 protected:
  // The test bodies open fixture files straight away, so the requirement is checked here, before
  // any of them runs.
  void SetUp() override { REQUIRE_FIXTURES(); }
  // The panel on the DOS row of that host file, opened with Enter.
  void openHostFile(Panel& panel, std::string_view directory, const fs::path& file) {
    showDirectory(panel, directory);
    // Rows are numbered from 1. The row is found by the file it leads to and not by its spelling,
    // because DOS names differ from host names: 256c-4.trd is listed in upper case.
    for (uint16_t i = 1; i <= panel.dosCount; ++i) {
      auto hostFile = machine.dos.hostPath(panel.entryPath(i));
      if (hostFile && fs::equivalent(*hostFile, file)) {
        panel.dosCursor = i;
        openFileRow(panel);
        return;
      }
    }
    // FAIL returns from this helper only, so a caller goes on after it and has to notice for
    // itself that no image was opened.
    FAIL() << "no row for " << file;
  }
  std::string cells(const Panel& panel, int row, int column, int count) const {
    return screenRow(panel.y + row).substr(panel.x + column, count);
  }
  // The catalogue as the panel must show it: rows, the first page, the information line
  // of every row and the free space.
  void expectCatalogueShown(Panel& panel, const std::string& image, const std::string& fileName);
};

void RealFilesTest::expectCatalogueShown(Panel& panel, const std::string& image, const std::string& fileName) {
  std::vector<Record> records = catalogue(image);
  ASSERT_EQ(panel.imageCount, records.size());
  // The free sector count is a little-endian word at bytes 229 and 230 of the sector at offset
  // 2048. Bytes D3 09 give 2515 sectors, shown as 643840 bytes. The casts to uint8_t keep a byte
  // of 80 hex or more from being sign-extended into the other half.
  int16_t freeSectors = static_cast<int16_t>(static_cast<uint8_t>(image[2048 + 229]) | static_cast<uint8_t>(image[2048 + 230]) << 8);
  std::string freeLine = std::to_string(freeSectors * 256) + " free bytes in disk " + fileName;
  EXPECT_NE(cells(panel, 21, 1, 38).find(freeLine), std::string::npos) << cells(panel, 21, 1, 38);
  for (size_t n = 0; n < records.size(); ++n) {
    const std::string& header = records[n].header;
    // The length of 13 is given because a header may hold zero bytes, which would otherwise end
    // the string early.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&panel.imageRow(n + 1).header), 13), header);
    // One page holds three columns of 16 files, each 13 cells wide with its divider. File 18 (n =
    // 17) stands at row 2 + 1 and column 1 + 13. Later files are checked only by their header and
    // information line.
    if (n < 48) {
      int slot = static_cast<int>(n);
      EXPECT_EQ(cells(panel, 2 + slot % 16, 1 + 13 * (slot / 16), 10), header.substr(0, 8) + " " + header[8]);
    }
    // The information line of the row under the cursor.
    panel.imageCursor = static_cast<uint16_t>(n + 1);
    // The cursor is set directly, not by a cursor key, so the screen still shows the former row's
    // information until the key below draws the panel.
    panel.imageTop = 1;
    key(panel, '-');  // redraws
    uint16_t start = static_cast<uint8_t>(header[9]) | static_cast<uint8_t>(header[10]) << 8;
    uint16_t length = static_cast<uint8_t>(header[11]) | static_cast<uint8_t>(header[12]) << 8;
    // The start address is padded to 7 cells and the length to 6: 32768 and 300 give "32768  300
    // ". A 16-bit length has at most five digits, so the padding count stays above zero.
    EXPECT_EQ(cells(panel, 19, 25, 13), (std::to_string(start) + "       ").substr(0, 7) + std::to_string(length) +
                                           std::string(6 - std::to_string(length).size(), ' '));
  }
}

TEST_F(RealFilesTest, EveryImageShowsItsCatalogueAsTheImageHoldsIt) {
  for (auto& entry : fs::directory_iterator(fixturesDir() / "trd")) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Each image gets an empty directory, so that the cut image's branch can count on finding no
    // row but "..".
    fs::remove_all(host("REAL"));
    fs::create_directories(host("REAL"));
    fs::path copy = copyFixture("trd/" + name, host("REAL"));
    std::string image = readFile(copy);
    if (image.size() == 655360) {
      openHostFile(right, "REAL", copy);
    } else {
      // A cut image is no disk image to the directory scan; shown all the same, it lists
      // what its catalogue holds.
      fs::rename(copy, host("REAL/CUT.TRD"));
      showDirectory(right, "REAL");
      ASSERT_EQ(right.dosCount, 1);  // ".." alone
      // Adds a row by hand. The count goes up first, since rows are numbered from 1 and the new
      // one is the last.
      right.dosCursor = ++right.dosCount;
      DosEntry& row = right.dosRow(right.dosCursor);
      row = DosEntry{};
      row.name.assign("CUT");
      row.extension.assign("TRD");
      row.kind = DiskImage;
      openFileRow(right);
    }
    ASSERT_EQ(right.mode, imageMode);
    expectCatalogueShown(right, image, right.cursorFileName());
  }
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(RealFilesTest, ExtractingEveryFileGivesValidHobetaFilesOfTheImagesSectors) {
  fs::create_directories(host("REAL"));
  fs::path copy = copyFixture("trd/BQ.TRD", host("REAL"));
  std::string image = readFile(copy);
  openHostFile(right, "REAL", copy);
  key(right, '+');
  extendedKey(right, scanF4);

  std::vector<Record> records = catalogue(image);
  size_t written = 0;
  // Only regular files directly in the drive's root are counted, so the source image, one level
  // down in REAL, does not add to the total.
  for (auto& entry : fs::directory_iterator(drive.path())) written += entry.is_regular_file();
  EXPECT_EQ(written, records.size());
  for (const Record& record : records) {
    std::string name = makeHobetaName(reinterpret_cast<const uint8_t*>(record.header.data()), record.header[8]);
    SCOPED_TRACE(name);
    // As DOS names it: a blank type letter leaves a shorter extension.
    auto file = machine.dos.hostPath("C:\\" + name);
    ASSERT_TRUE(file.has_value());
    std::string hobeta = readFile(*file);
    // A Hobeta file is 17 bytes of header and then whole sectors: 13 catalogue bytes, a zero, the
    // sector count and a two-byte check value. A file of 2 sectors makes 529 bytes.
    ASSERT_EQ(hobeta.size(), 17 + record.sectors * size_t{256});
    EXPECT_EQ(hobeta.substr(0, 13), record.header);
    EXPECT_EQ(hobeta[13], 0);
    EXPECT_EQ(static_cast<uint8_t>(hobeta[14]), record.sectors);
    uint16_t stored = static_cast<uint8_t>(hobeta[15]) | static_cast<uint8_t>(hobeta[16]) << 8;
    EXPECT_EQ(stored, hobetaCheckValue(hobeta));
    EXPECT_TRUE(hobeta.substr(17) == image.substr(record.offset, record.sectors * size_t{256}));
  }
}

TEST_F(RealFilesTest, DeleteThenPackRemovesExactlyTheMarkedFiles) {
  struct Case {
    const char* fixture;
    // Row numbers from 1, while the catalogue vector counts from 0; hence the n + 1 below.
    std::vector<uint16_t> marked;
  } cases[] = {{"256c-4.trd", {2, 10, 41}}, {"256c-5.trd", {3, 20}}, {"zx-format8.trd", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    fs::remove_all(host("REAL"));
    fs::create_directories(host("REAL"));
    fs::path copy = copyFixture(std::string("trd/") + c.fixture, host("REAL"));
    std::string image = readFile(copy);
    std::vector<Record> records = catalogue(image);
    openHostFile(right, "REAL", copy);
    markRows(right, c.marked);
    keyAnswered(right, 0, scanF8, "y");
    extendedKey(right, scanF6);

    std::vector<std::string> kept;  // header and sectors of each file that must stay
    for (size_t n = 0; n < records.size(); ++n) {
      bool marked = std::find(c.marked.begin(), c.marked.end(), n + 1) != c.marked.end();
      // A first byte of 1 marks a file that was deleted before the fixture was made. Packing drops
      // those too, so they are not expected to stay.
      if (!marked && records[n].header[0] != '\x01')
        kept.push_back(records[n].header + image.substr(records[n].offset, records[n].sectors * size_t{256}));
    }
    std::string packed = readFile(copy);
    std::vector<std::string> after;
    for (const Record& record : catalogue(packed))
      after.push_back(record.header + packed.substr(record.offset, record.sectors * size_t{256}));
    // Comparing whole vectors also checks the order of the files. EXPECT_TRUE keeps a failure from
    // printing raw sectors.
    EXPECT_TRUE(after == kept) << after.size() << " files for " << kept.size();
    EXPECT_EQ(right.imageCount, kept.size());
    // Packing moves sectors within the image; the file itself keeps its full length.
    EXPECT_EQ(packed.size(), 655360u);
  }
}

}  // namespace
}  // namespace imagepanel_test
