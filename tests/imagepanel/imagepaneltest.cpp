/*
 * Builds disk images and Hobeta files from short descriptions, drives a panel through the code
 * under test and reads the simulated screen back for comparison. File contents come from one
 * formula, so imageBytes and fileData agree on each sector without storing anything. A test
 * normally puts a file on the temporary drive, opens its row, sends keys and then checks rows,
 * cells or recorded messages. Helpers that run panel code fold the returned CommandResult into
 * asked, which keeps growing until the test clears it.
 */
#include "imagepaneltest.h"

#include <map>

#include "dospanel/openrow.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "frontend/cp437.h"
#include "imagepanel/container.h"
#include "imagepanel/imagekeys.h"
#include "screen/colours.h"
#include "screen/keys.h"

namespace imagepanel_test {

namespace fs = std::filesystem;

namespace {

// The sum is cut to its low 8 bits. Taking i modulo 253, not 256, shifts the run from one sector
// to the next: for file 1, byte 0 gives 37 and byte 256 gives 37 + 11 + 3 = 51.
char patternByte(size_t file, size_t i) { return static_cast<char>(file * 37 + i / 256 * 11 + i % 253); }

}  // namespace

std::string headerBytes(const TestFile& file) {
  return testing_support::fileHeader(file.name, file.type, file.start, file.length);
}

std::string fileData(const std::vector<TestFile>& files, size_t n) {
  // Whole sectors, whatever the length field says: a 300-byte file in 2 sectors gives 512 bytes.
  std::string data(files[n].sectors * size_t{256}, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = patternByte(n, i);
  return data;
}

std::string imageBytes(const std::vector<TestFile>& files) {
  std::vector<testing_support::ZxFile> zxFiles;
  for (size_t n = 0; n < files.size(); ++n)
    zxFiles.push_back({files[n].name, files[n].type, files[n].start, files[n].length, files[n].sectors, fileData(files, n)});
  return testing_support::imageOf(zxFiles);
}

std::string hobetaBytes(const TestFile& file, std::string_view data) {
  // The sectors as given, whole or not.
  return testing_support::hobetaHeaderOf({file.name, file.type, file.start, file.length, file.sectors}) + std::string(data);
}

std::vector<TestFile> numberedFiles(int count) {
  std::vector<TestFile> files;
  for (int i = 1; i <= count; ++i) files.push_back({"file" + std::to_string(i), 'C', 32768, 200, 1});
  return files;
}

std::string repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

std::vector<Record> catalogue(std::string_view image) {
  std::vector<Record> records;
  for (const testing_support::CatalogueRecord& r : testing_support::catalogueOf(image))
    records.push_back({r.header, static_cast<uint8_t>(r.sectorCount), r.offset()});
  return records;
}

ImagePanelTest::ImagePanelTest() {
  machine.host = &recorder;
  right.isActive = 1;
}

void ImagePanelTest::put(std::string_view relative, std::string_view bytes) {
  fs::create_directories(host(relative).parent_path());
  testing_support::writeFile(host(relative), bytes);
}

void ImagePanelTest::rescan(Panel& panel) {
  scanDirectory(panel);
  sortDosEntries(panel);
  // Last, because the scan and the sort can move the container to another row and leave the old
  // cursor number on a different file.
  asked |= keepContainer(panel);
}

void ImagePanelTest::open(Panel& panel, std::string_view directory, std::string_view fileName) {
  showDirectory(panel, directory);
  // Only the DOS cursor is set; imageCursor still has its value from earlier when the row is
  // opened.
  panel.dosCursor = rowOf(panel, fileName);
  asked |= openFileRow(panel);
}

void ImagePanelTest::key(Panel& panel, uint8_t character) {
  lastKeyExtended = 0;
  lastKeyCode = character;
  asked |= handleImageKey(panel);
}

void ImagePanelTest::extendedKey(Panel& panel, uint8_t scanCode) {
  lastKeyExtended = 1;
  lastKeyCode = scanCode;
  asked |= handleImageKey(panel);
}

void ImagePanelTest::keyAnswered(Panel& panel, uint8_t character, uint8_t scanCode, std::string_view answers) {
  // Replies left over from an earlier key would otherwise answer this one's waits.
  recorder.keys.clear();
  recorder.type(answers);
  if (character == 0)
    extendedKey(panel, scanCode);
  else
    key(panel, character);
}

void ImagePanelTest::markRows(Panel& panel, const std::vector<uint16_t>& rows) {
  for (uint16_t i : rows) testing_support::selectImageRow(panel, i);
}

std::vector<std::string> ImagePanelTest::rowNames(const Panel& panel) const {
  std::vector<std::string> names;
  for (uint16_t i = 1; i <= panel.imageCount; ++i) {
    const FileHeader& header = panel.imageRow(i).header;
    names.push_back(std::string(reinterpret_cast<const char*>(header.name), 8) + "." + static_cast<char>(header.type));
  }
  return names;
}

std::vector<std::string> ImagePanelTest::panelText(const Panel& panel) const {
  std::vector<std::string> lines;
  // The cut is made on CP437 bytes, one per cell; in UTF-8 a frame glyph takes several bytes and
  // columns would no longer match.
  for (int row = 0; row <= panel.heightMinusOne; ++row)
    lines.push_back(frontend::cp437ToUtf8(screenRow(panel.y + row).substr(panel.x, panel.widthMinusOne + 1)));
  return lines;
}

std::vector<std::string> ImagePanelTest::panelAttributes(const Panel& panel) const {
  // Blue panels: "." white, "y" yellow, "c" light cyan, "g" light green, "r" light red;
  // cyan bars: "T" white, "Y" yellow, "C" light cyan, "G" light green, "R" light red.
  static const std::map<uint8_t, char> legend = {{0x1F, '.'}, {0x1E, 'y'}, {0x1B, 'c'}, {0x1A, 'g'}, {0x1C, 'r'},
                                                 {0x3F, 'T'}, {0x3E, 'Y'}, {0x3B, 'C'}, {0x3A, 'G'}, {0x3C, 'R'}};
  std::vector<std::string> lines;
  for (int row = 0; row <= panel.heightMinusOne; ++row) {
    std::string line;
    for (int column = 0; column <= panel.widthMinusOne; ++column) {
      auto found = legend.find(attributeAt(panel.x + column, panel.y + row));
      line.push_back(found == legend.end() ? '?' : found->second);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string ImagePanelTest::rowText(int row) const {
  std::string text = screenRow(row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return frontend::cp437ToUtf8(text);
}

}  // namespace imagepanel_test
