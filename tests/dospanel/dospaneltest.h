#pragma once
// One DOS panel over a temporary drive C:, driven by keys as the main loop drives it through
// the scripted host.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "panel/commandresult.h"
#include "panel/panel.h"
#include "support/testmachine.h"

namespace dospanel_test {

// Keys by name for the scripts.
platform::KeyPress ext(uint8_t scanCode);
platform::KeyPress chr(uint8_t character);
extern const platform::KeyPress up, down, left, right, pgUp, pgDn, home, end, ins, del, f4, f6, f8, altD, enter,
    esc, space;

// File contents.
std::string hobetaBytes(std::string_view name8, char type, uint8_t sectors);
// An image of that many one-sector files.
std::string imageBytes(uint8_t fileCount);
std::string bytesOf(size_t size, char fill = 'x');

// The text of a screen region as UTF-8 lines, and its attributes as one letter a cell.
std::string regionText(const platform::Machine& machine, int x0, int y0, int x1, int y1);
// A screen the host took, as UTF-8 lines.
std::string shotText(const testing_support::Shot& shot);
std::string regionAttributes(const platform::Machine& machine, int x0, int y0, int x1, int y1,
                             const std::map<uint8_t, char>& legend);

class DosPanelTest : public testing_support::MachineTest {
 protected:
  DosPanelTest();

  testing_support::ScriptedHost scripted;
  Panel panel{0, 1, 40, 23};

  void put(std::string_view relative, std::string_view bytes);
  void makeDir(std::string_view relative);
  // Lists a directory of C: ("" for the root, "GAMES\ZX" below it) as the panel does on
  // entering it: scan, cursor on the first row, sort. The panel is made active.
  void show(std::string_view directory);
  // What the keys fed so far asked of the main loop, folded together.
  CommandResult asked;

  // Feeds the keys to the panel one pass each, rescanning and redrawing between passes
  // when a command asked for it.
  void keys(std::initializer_list<platform::KeyPress> script);
  // The rows as "NAME.EXT kind fileCount" (kind by its number).
  std::vector<std::string> listing() const;
  // The row of that "NAME.EXT", or 0.
  uint16_t rowOf(std::string_view fileName) const;
  void setRows(int count);  // count plain screen rows F0001.SCR ..., cursor 1, top 1
  std::string panelText() const { return regionText(machine, 0, 1, 39, 23); }
};

}  // namespace dospanel_test
