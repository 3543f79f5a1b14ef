#pragma once
// Two panels over a temporary drive, images and Hobeta files built byte by byte on the
// host side, keys handed to the panels as the main loop would, and the screen read back
// as text and attribute grids.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "panel/commandresult.h"
#include "panel/panel.h"
#include "support/panelfixture.h"
#include "support/testmachine.h"
#include "support/zximages.h"

namespace imagepanel_test {

using testing_support::hobetaCheckValue;
using testing_support::rowOf;
using testing_support::showDirectory;

// One file of an image as the test builds it.
struct TestFile {
  std::string name;  // padded with blanks to 8; "\x01..." for a deleted file
  char type = 'C';
  uint16_t start = 32768;
  uint16_t length = 256;
  uint8_t sectors = 1;
};

// A 655,360-byte image holding the files one after another from track 1, sector 0, each
// sector filled with a pattern of its own, and a system sector that agrees with them.
std::string imageBytes(const std::vector<TestFile>& files);
// The sectors of file n of imageBytes(files).
std::string fileData(const std::vector<TestFile>& files, size_t n);
std::string headerBytes(const TestFile& file);
std::string hobetaBytes(const TestFile& file, std::string_view data);
// file1 .. fileN, type "C", one sector each.
std::vector<TestFile> numberedFiles(int count);
std::string repeat(std::string_view s, int times);

// A catalogue record as it lies in an image: its 13 header bytes, sectors and position.
struct Record {
  std::string header;
  uint8_t sectors;
  uint32_t offset;  // of its first sector in the image
};
std::vector<Record> catalogue(std::string_view image);

class ImagePanelTest : public testing_support::MachineTest {
 protected:
  ImagePanelTest();

  testing_support::ScriptedHost recorder;
  Panel left{0, 1, 40, 23};
  Panel right{40, 1, 40, 23};

  std::filesystem::path host(std::string_view relative) const { return drive / std::string(relative); }
  void put(std::string_view relative, std::string_view bytes);

  // What the commands run through the helpers below asked of the main loop, folded
  // together since the test last cleared it.
  CommandResult asked;

  // What the main loop's reload does to the panel.
  void rescan(Panel& panel);
  // The DOS panel's Enter on the row of that file (showDirectory first).
  void open(Panel& panel, std::string_view directory, std::string_view fileName);

  // The key, as the main loop hands it to the panel in image mode.
  void key(Panel& panel, uint8_t character);
  void extendedKey(Panel& panel, uint8_t scanCode);
  // The key, and the replies to the waits it makes.
  void keyAnswered(Panel& panel, uint8_t character, uint8_t scanCode, std::string_view answers);

  void markRows(Panel& panel, const std::vector<uint16_t>& rows);
  // name + type letter of every image row.
  std::vector<std::string> rowNames(const Panel& panel) const;

  // The panel's 40 x 23 cells: the glyphs as UTF-8 lines, and the attributes as letters
  // (legend in the .cpp).
  std::vector<std::string> panelText(const Panel& panel) const;
  std::vector<std::string> panelAttributes(const Panel& panel) const;
  std::string rowText(int row) const;  // the whole screen row as UTF-8, trailing blanks cut
};

}  // namespace imagepanel_test
