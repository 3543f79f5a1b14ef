// Start-up, the main loop and the exit. Panels and commands talk back to the loop only
// through redrawPending and reloadPending, which the next pass honours.
#include "shell/program.h"

#include <cstdint>
#include <string_view>

#include "dospanel/drives.h"
#include "dospanel/keepmarks.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "imagepanel/container.h"
#include "platform/machine.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "shell/dispatch.h"
#include "shell/globalkeys.h"
#include "panel/flags.h"
#include "panel/panel.h"

namespace {

constexpr uint8_t textMode = 3;
constexpr uint8_t ordinaryTextAttribute = 0x07;

struct BannerLine {
  std::string_view text;
  uint8_t attribute;
};

// Left on the cleared screen at exit, above the DOS prompt.
constexpr BannerLine banner[] = {
    {"Velmora " VELMORA_VERSION " - two-panel file manager for ZX Spectrum files on the PC.", 0x0F},
    {"TR-DOS images, Hobeta, tape, SPC, screen and Z80 files.", 0x07},
    {"Written by the Velmora developers. Thank you for using it.", 0x0C},
};

// The rest of construction, which belongs to the directory scan.
void scanNewPanel(Panel& panel) {
  scanDirectory(panel);
  sortDosEntries(panel);
  panel.dosCursor = panel.dosCount > 0 ? 1 : 0;
  panel.imageCursor = 0;
  panel.isActive = 0;
}

}  // namespace

// Only the DOS lists are read again, whatever a panel shows.
void reloadPanels(Panel& left, Panel& right) {
  // A panel in image mode keeps showing the same container, wherever its row now sorts.
  for (Panel* panel : {&left, &right}) {
    if (reloadKeepsMarks) {
      rescanKeepingMarks(*panel);
    } else {
      scanDirectory(*panel);
      sortDosEntries(*panel);
    }
    keepContainer(*panel);
  }
  reloadPending = 0;
  reloadKeepsMarks = 0;
}

void redrawScreen(Panel& left, Panel& right) {
  drawTitleLine();
  drawKeyBar(keyBarText);
  draw(left);
  draw(right);
  redrawPending = 0;
}

namespace {

[[noreturn]] void leaveProgram() {
  auto& m = platform::machine();
  rollUp();
  m.clearScreen(ordinaryTextAttribute);
  // The DOS prompt then comes below the banner.
  m.writeStdout("\r\n\r\n\r\n");
  uint8_t row = 0;
  for (const BannerLine& line : banner) writeText(2, row++, line.text, line.attribute);
  rollDown();
  m.exit(0);
}

}  // namespace

void runVelmora() {
  // The state a fresh start has, also when the program is run again in one process.
  redrawPending = 1;
  reloadPending = 1;
  reloadKeepsMarks = 0;
  keyBarText = dosKeyBarText;
  confirmAnswer = 0;

  fadeOut();
  platform::machine().setVideoMode(textMode);
  fadeIn();
  buildDriveList();
  fadeOut();
  Panel leftPanel(0, 1, 40, 23);
  scanNewPanel(leftPanel);
  Panel rightPanel(40, 1, 40, 23);
  scanNewPanel(rightPanel);
  rightPanel.isActive = 1;
  reloadPanels(leftPanel, rightPanel);
  redrawScreen(leftPanel, rightPanel);
  fadeIn();

  do {
    uint32_t keysBefore = keysRead();
    if (reloadPending) reloadPanels(leftPanel, rightPanel);
    if (redrawPending) redrawScreen(leftPanel, rightPanel);
    tellIfListCut();
    // Like every message, one shown before the pass reads its key (the cut list, or an
    // image panel whose file went or cannot be read when the panels were read again)
    // hands on the key that closes it: that key is the key of the pass.
    if (keysRead() == keysBefore) readKey();
    handleKey(leftPanel);
    handleKey(rightPanel);
    handleGlobalKey(leftPanel, rightPanel);
  } while (!exitKeyPressed());
  leaveProgram();
}
