/*
 * Builds host files and panel rows for a test, feeds keys to one panel and turns its rows and the
 * screen into strings to compare. put and makeDir fill the temporary drive, show scans a directory
 * of it into the panel, and setRows fills the row table without touching the disk. keys then
 * handles the queued keys, rescanning and redrawing as each result asks. The queue belongs to the
 * scripted host that the constructor attaches to the machine, so the boxes a command opens take
 * their answers from the same script.
 */
#include "dospaneltest.h"

#include <algorithm>

#include "dospanel/doskeys.h"
#include "doslist/dosdisplay.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "frontend/cp437.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "support/panelfixture.h"
#include "support/zximages.h"
#include "panel/selection.h"

namespace dospanel_test {

namespace fs = std::filesystem;

// Character 0 marks an extended key, told apart by its scan code; chr builds the opposite pair.
platform::KeyPress ext(uint8_t scanCode) { return {0, scanCode}; }
platform::KeyPress chr(uint8_t character) { return {character, 0}; }
const platform::KeyPress up = ext(scanUp), down = ext(scanDown), left = ext(scanLeft), right = ext(scanRight),
                         pgUp = ext(scanPgUp), pgDn = ext(scanPgDn), home = ext(scanHome), end = ext(scanEnd),
                         ins = ext(scanIns), del = ext(scanDel), f4 = ext(scanF4), f6 = ext(scanF6),
                         f8 = ext(scanF8), altD = ext(scanAltD), enter = chr(keyEnter), esc = chr(keyEsc),
                         space = chr(keySpace);

std::string hobetaBytes(std::string_view name8, char type, uint8_t sectors) {
  std::string data;
  // The pattern wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. Even 255 sectors make
  // 65280 bytes, which still fits the 16-bit length below.
  for (int i = 0; i < sectors * 256; ++i) data.push_back(static_cast<char>(i * 7));
  return testing_support::hobetaOf(
      {std::string(name8), type, 32768, static_cast<uint16_t>(sectors * 256), sectors, data});
}

std::string imageBytes(uint8_t fileCount) {
  std::vector<testing_support::ZxFile> files;
  for (int i = 1; i <= fileCount; ++i) files.push_back({.name = "file" + std::to_string(i), .length = 200});
  return testing_support::imageOf(files);
}

std::string bytesOf(size_t size, char fill) { return std::string(size, fill); }

std::string regionText(const platform::Machine& machine, int x0, int y0, int x1, int y1) {
  std::string text;
  // The display start counts cells, not bytes, and each cell is a character byte followed by its
  // attribute. With start 0, column 4 of row 5 is cell 404, so its character is at byte 808 and
  // its attribute at 809.
  int start = machine.video.displayStart();
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row.push_back(static_cast<char>(machine.video.text[(start + y * 80 + x) * 2]));
    text += frontend::cp437ToUtf8(row) + "\n";
  }
  return text;
}

std::string shotText(const testing_support::Shot& shot) {
  std::string text;
  for (int y = 0; y < 25; ++y) text += frontend::cp437ToUtf8(shot.row(y)) + "\n";
  return text;
}

std::string regionAttributes(const platform::Machine& machine, int x0, int y0, int x1, int y1,
                             const std::map<uint8_t, char>& legend) {
  std::string grid;
  int start = machine.video.displayStart();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      auto found = legend.find(machine.video.text[(start + y * 80 + x) * 2 + 1]);
      grid.push_back(found == legend.end() ? '?' : found->second);
    }
    grid += "\n";
  }
  return grid;
}

DosPanelTest::DosPanelTest() {
  machine.host = &scripted;
}

void DosPanelTest::put(std::string_view relative, std::string_view bytes) {
  fs::path path = drive / relative;
  fs::create_directories(path.parent_path());
  testing_support::writeFile(path, bytes);
}

void DosPanelTest::makeDir(std::string_view relative) { fs::create_directories(drive / relative); }

void DosPanelTest::show(std::string_view directory) {
  std::string path = "C:\\" + std::string(directory);
  if (!directory.empty()) path += "\\";
  panel.path = path;
  panel.isActive = 1;
  panel.dosCursor = 0;
  scanDirectory(panel);
  panel.dosCursor = panel.dosCount > 0 ? 1 : 0;
  panel.dosTop = 1;
  sortDosEntries(panel);
}

void DosPanelTest::keys(std::initializer_list<platform::KeyPress> script) {
  scripted.keys.insert(scripted.keys.end(), script.begin(), script.end());
  // A box opened by handleDosKey eats its answers from this queue, so there can be fewer passes
  // than keys. Tests that fill scripted.keys themselves call this with an empty list.
  while (!scripted.keys.empty()) {
    readKey();
    CommandResult result = handleDosKey(panel);
    asked |= result;
    // Scan and sort come before the redraw, so the panel is drawn with the new rows.
    if (result.reloadPending) {
      scanDirectory(panel);
      sortDosEntries(panel);
    }
    if (result.redrawPending) drawDosPanel(panel);
  }
}

namespace {
std::string fileName(const DosEntry& row) {
  std::string name(row.name.view());
  // Without an extension no dot is added, so ".." and plain directory names stay as they are.
  if (!row.extension.empty()) name += "." + std::string(row.extension.view());
  return name;
}
}  // namespace

std::vector<std::string> DosPanelTest::listing() const {
  std::vector<std::string> rows;
  for (uint16_t i = 1; i <= panel.dosCount; ++i) {
    const DosEntry& row = panel.dosRow(i);
    rows.push_back(fileName(row) + " " + std::to_string(row.kind) + " " + std::to_string(row.fileCount));
  }
  return rows;
}

uint16_t DosPanelTest::rowOf(std::string_view name) const {
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (fileName(panel.dosRow(i)) == name) return i;
  return 0;
}

// These rows have no files behind them: a key that asks for a rescan replaces them with the real
// directory.
void DosPanelTest::setRows(int count) {
  panel.dosCount = static_cast<uint16_t>(count);
  for (int i = 1; i <= count; ++i) {
    DosEntry& row = panel.dosRow(static_cast<uint16_t>(i));
    row = DosEntry{};
    std::string digits = std::to_string(i);
    // Row 7 becomes F0007. The min keeps the unsigned subtraction from wrapping once a number has
    // more than four digits.
    row.name.assign("F" + std::string(4 - std::min<size_t>(4, digits.size()), '0') + digits);
    row.extension.assign("SCR");
    row.kind = Screen;
    row.fileCount = 1;
    row.size = 6912;
  }
  panel.dosCursor = count > 0 ? 1 : 0;
  panel.dosTop = 1;
  clearDosSelection(panel);
  panel.isActive = 1;
}

}  // namespace dospanel_test
