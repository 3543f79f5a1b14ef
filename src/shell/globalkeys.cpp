#include "shell/globalkeys.h"

#include "dospanel/drives.h"
#include "doslist/scan.h"
#include "imagepanel/imageload.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "shell/dispatch.h"
#include "shell/emulator.h"
#include "panel/keytable.h"
#include "panel/panel.h"
#include "transfer/copypanels.h"

namespace {

struct Panels {
  Panel& left;
  Panel& right;
  Panel& active() const { return left.isActive ? left : right; }
  Panel& other() const { return left.isActive ? right : left; }
};

// The list stays in search order, unsorted, until the next reload sorts it.
CommandResult changeDrive(Panel& panel) {
  if (panel.mode != dosMode) return CommandResult::none();
  chooseDrive(panel);
  scanDirectory(panel);
  draw(panel);
  return CommandResult::none();
}

CommandResult switchFocus(const Panels& panels) {
  panels.left.isActive = panels.left.isActive ? 0 : 1;
  panels.right.isActive = panels.right.isActive ? 0 : 1;
  draw(panels.left);
  draw(panels.right);
  return CommandResult::none();
}

CommandResult showHelp() {
  fillRect(0, 1, 79, 23, ' ', helpColour);
  drawFrame(0, 1, 79, 23, 2, helpColour);
  writeText(36, 1, " HELP ", helpTitleColour);
  writeText(2, 2, "No help available.", helpTextColour);
  readKey();
  return CommandResult::redraw();
}

CommandResult copyActivePanel(const Panels& panels) { return copyBetweenPanels(panels.active(), panels.other()); }

CommandResult startEmulatorOnActivePanel(const Panels& panels) { return startEmulator(panels.active()); }

// A command on the rows of an image panel acts only on rows that still show its image.
template <CommandResult (*command)(const Panels&)>
CommandResult onShownRows(const Panels& panels) {
  Panel& panel = panels.active();
  if (panel.mode == imageMode && !rowsStillShown(panel)) return CommandResult::none();
  return command(panels);
}

constexpr KeyAction<const Panels> globalKeys[] = {
    {1, scanF1, [](const Panels&) { return showHelp(); }},
    {1, scanF5, onShownRows<copyActivePanel>},
    {1, scanAltF1, [](const Panels& p) { return changeDrive(p.left); }},
    {1, scanAltF2, [](const Panels& p) { return changeDrive(p.right); }},
    {0, keyTab, switchFocus},
    {0, keyCtrlEnter, onShownRows<startEmulatorOnActivePanel>},
};

}  // namespace

CommandResult handleGlobalKey(Panel& left, Panel& right) {
  const Panels panels{left, right};
  return actOnKey(globalKeys, panels);
}

bool exitKeyPressed() { return extendedKey(scanF10) || extendedKey(scanAltX); }
