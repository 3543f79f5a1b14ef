// The drive list built at start-up from the DOS drive queries, and the drive menu drawn
// inside a panel.
#include "dospanel/drives.h"

#include <algorithm>
#include <string_view>

#include "platform/machine.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "panel/panel.h"

uint8_t driveCount = 0;
std::string driveList[27];

namespace {

// By DriveType; each text is 31 characters, so that all menu lines are as wide.
constexpr std::string_view driveTexts[6] = {
    "",
    ": Hard drive.                  ",
    ": Floppy drive.                ",
    ": Network drive.               ",
    ": CD-ROM drive.                ",
    ": DoubleSpace compressed drive.",
};

constexpr uint8_t singleFrame = 1;
constexpr int lastPanelRow = 23;  // row 24 is the key bar

}  // namespace

DriveType getDriveType(uint8_t drive) {
  const platform::dos::Dos& dos = platform::machine().dos;
  if (drive == 0) drive = static_cast<uint8_t>(dos.currentDrive() + 1);
  // The CD-ROM extension first: DOS would call its drives remote as well.
  if (dos.cdromDriveCount() != 0 && dos.cdromDriveCheck(static_cast<uint8_t>(drive - 1))) return cdromDrive;
  // No compressed drives exist here, so the DoubleSpace test never finds one.
  bool remote = false;
  if (!dos.ioctlRemote(drive, remote)) return noDrive;
  if (remote) return networkDrive;
  bool removable = false;
  if (!dos.ioctlRemovable(drive, removable)) return noDrive;
  return removable ? floppyDrive : hardDrive;
}

void buildDriveList() {
  driveCount = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    DriveType type = getDriveType(static_cast<uint8_t>(letter - 'A' + 1));
    if (type == noDrive) continue;
    ++driveCount;
    driveList[driveCount] = letter + std::string(driveTexts[type]);
  }
}

bool chooseDrive(Panel& panel) {
  uint8_t x = panel.x;
  uint8_t y = panel.y;
  // A list longer than the panel allows is shown as many lines at a time as fit above
  // the key bar, which nothing redraws after the menu, and scrolls with the highlighted line.
  int shown = std::min<int>(driveCount, lastPanelRow - y - 4);
  fillRect(static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 3), static_cast<uint8_t>(x + 38),
           static_cast<uint8_t>(y + 4 + shown), ' ', driveMenuColour);
  drawFrame(static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 3), static_cast<uint8_t>(x + 38),
            static_cast<uint8_t>(y + 4 + shown), singleFrame, driveMenuColour);

  int sel = 1;
  int first = 1;  // the list entry on the first line
  do {
    for (int line = 1; line <= shown; ++line) {
      int i = first + line - 1;
      writeText(static_cast<uint8_t>(x + 2), static_cast<uint8_t>(y + 3 + line), "  " + driveList[i] + "  ",
                i == sel ? driveFocusColour : driveItemColour);
    }
    readKey();
    if (lastKeyExtended) {
      switch (lastKeyCode) {
        case scanUp:
          if (sel > 1) --sel;
          break;
        case scanDown:
          if (sel < driveCount) ++sel;
          break;
        case scanLeft:
          sel = 1;
          break;
        case scanRight:
          sel = driveCount;
          break;
        default:
          break;
      }
      if (shown > 0) first = std::clamp(first, sel - shown + 1, sel);
    }
  } while (lastKeyCode != keyEnter && lastKeyCode != keyEsc);

  if (lastKeyCode == keyEsc || driveCount == 0) return false;
  char letter = driveList[sel][0];
  if (!panel.path.empty() && letter == panel.path[0]) return false;
  panel.path = std::string(1, letter) + ":\\";
  return true;
}
