/*
 * Finds the key left in the key state in a table and runs its action on the two panels. Copy and
 * the emulator work from the active panel, while the drive keys name left or right themselves.
 * Drive and focus changes draw at once; help leaves the repaint to the main loop through
 * redrawPending.
 */
#include "shell/globalkeys.h"

#include <cstdint>

#include "dospanel/drives.h"
#include "doslist/scan.h"
#include "imagepanel/imageload.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "shell/dispatch.h"
#include "shell/emulator.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "transfer/copypanels.h"

namespace {

struct Panels {
  Panel& left;
  Panel& right;
  // Relies on one panel being active: with neither flag set, the right one is taken.
  Panel& active() const { return left.isActive ? left : right; }
  Panel& other() const { return left.isActive ? right : left; }
};

// The list stays in search order, unsorted, until the next reload sorts it.
void changeDrive(Panel& panel) {
  if (panel.mode != dosMode) return;
  chooseDrive(panel);
  scanDirectory(panel);
  draw(panel);
}

// Each flag is flipped on its own, so one panel stays active only if exactly one was before.
void switchFocus(const Panels& panels) {
  panels.left.isActive = panels.left.isActive ? 0 : 1;
  panels.right.isActive = panels.right.isActive ? 0 : 1;
  draw(panels.left);
  draw(panels.right);
}

void showHelp() {
  fillRect(0, 1, 79, 23, ' ', helpColour);
  drawFrame(0, 1, 79, 23, 2, helpColour);
  writeText(36, 1, " HELP ", helpTitleColour);
  writeText(2, 2, "No help available.", helpTextColour);
  readKey();
  redrawPending = 1;
}

// A command on the rows of an image panel acts only on rows that still show its image.
bool rowsTrue(Panel& panel) { return panel.mode != imageMode || rowsStillShown(panel); }

// The extended flag keeps scan codes apart from characters: F1 is 3Bh, which is also the code of a
// semicolon.
struct GlobalKey {
  uint8_t extended;
  uint8_t code;
  void (*action)(const Panels&);
};

constexpr GlobalKey globalKeys[] = {
    {1, scanF1, [](const Panels&) { showHelp(); }},
    {1, scanF5, [](const Panels& p) { if (rowsTrue(p.active())) copyBetweenPanels(p.active(), p.other()); }},
    {1, scanAltF1, [](const Panels& p) { changeDrive(p.left); }},
    {1, scanAltF2, [](const Panels& p) { changeDrive(p.right); }},
    {0, keyTab, switchFocus},
    {0, keyCtrlEnter, [](const Panels& p) { if (rowsTrue(p.active())) startEmulator(p.active()); }},
};

}  // namespace

void handleGlobalKey(Panel& left, Panel& right) {
  const Panels panels{left, right};
  for (const GlobalKey& key : globalKeys) {
    if (lastKeyExtended == key.extended && lastKeyCode == key.code) {
      key.action(panels);
      // The action may have read another key. Searching on would test that one as well, so F5
      // closing the help would start a copy.
      return;
    }
  }
}

// The main loop asks this after the actions, so F10 pressed to close the help also ends the
// program.
bool exitKeyPressed() { return extendedKey(scanF10) || extendedKey(scanAltX); }
