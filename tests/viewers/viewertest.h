#pragma once
// A panel in image mode over a temporary drive, with the file under its image cursor
// loaded by hand, and the screen read back as UTF-8 text and attribute grids.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "panel/panel.h"
#include "support/testmachine.h"

namespace viewer_test {

// Code page 437 bytes to UTF-8 (box characters, arrows, the glyphs of 0-31), and UTF-8
// back to code page 437, where ASCII stays as it is.
std::string toUtf8(std::string_view cp437);
std::string toCp437(std::string_view utf8);

FileHeader makeHeader(std::string_view name, char type, uint16_t start, uint16_t length);

class ViewerTest : public testing_support::MachineTest {
 protected:
  ViewerTest();

  Panel panel{40, 1, 40, 23};

  // The DOS row under the cursor: the container the image panel shows.
  void setContainer(std::string_view name, std::string_view extension, EntryKind kind);
  // Puts the header into the catalogue row under the image cursor and into the LoadedFile,
  // and the bytes at the start of a zeroed data buffer.
  void loadFile(const FileHeader& header, std::string_view bytes);
  void loadFile(const FileHeader& header, const std::vector<uint8_t>& bytes);

  // Runs a viewer with the keys queued so far; they must end it. Fails the test if the
  // viewer is still waiting when the keys run out. Gives what the viewer returned.
  template <typename Viewer>
  auto runToEnd(Viewer viewer) -> decltype(viewer(panel)) {
    try {
      return viewer(panel);
    } catch (const testing_support::ProgramExit&) {
      ADD_FAILURE() << "the viewer was still waiting for a key";
    }
    return decltype(viewer(panel))();
  }
  // Runs a viewer until the queued keys run out, leaving its screen as it was at that
  // wait; fails the test if the viewer ended before.
  template <typename Viewer>
  void runUntilIdle(Viewer viewer) {
    try {
      viewer(panel);
      ADD_FAILURE() << "the viewer ended before the keys ran out";
    } catch (const testing_support::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 3);
    }
  }

  // Rows first..last of the text screen in UTF-8, one line a row.
  std::string screenLines(int first, int last) const;
  // Rows first..last of the attributes, one character a cell by the legend.
  std::string attributeLines(int first, int last, std::string_view legend) const;
  std::string utf8Row(int row) const { return toUtf8(screenRow(row)); }
};

// "Name=XX ..." legends: each cell's attribute as one character; '?' for any other.
// Shared by the text-mode viewers.
constexpr std::string_view viewerLegend = ".7F T7E i71 h74 b70 C0F Y0E";

}  // namespace viewer_test
