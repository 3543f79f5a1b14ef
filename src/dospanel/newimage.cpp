// F4: the name box, the new image, and the marked Hobeta and screen files added to it.
#include "dospanel/newimage.h"

#include <iterator>
#include <string>
#include <string_view>

#include "dospanel/marks.h"
#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "panel/addresult.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "zxformats/imagewriter.h"

namespace {

constexpr std::string_view boxTitle = " Create new disk image. ";
constexpr std::string_view emptyField = "        .TRD";
constexpr std::string_view imageExtension = ".TRD";
constexpr std::string_view imageLabel = "Velmora ";
constexpr std::string_view defaultName = "ImageTRD";
constexpr size_t longestName = 8;
constexpr std::string_view notCreatedMessage = "The new disk image could not be created.";

bool nameCharacter(uint8_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

// Enter gives the name; Esc gives false. Only the code of a key counts, so an extended
// key whose scan code is a letter or digit types it (Up types H).
bool readImageName(const Panel& panel, std::string& name) {
  uint8_t x = panel.x;
  uint8_t y = panel.y;
  uint8_t top = static_cast<uint8_t>(y + 10);
  uint8_t bottom = static_cast<uint8_t>(y + 12);
  uint8_t right = static_cast<uint8_t>(x + panel.widthMinusOne - 2);
  fillRect(static_cast<uint8_t>(x + 2), top, right, bottom, ' ', newImageColour);
  drawFrame(static_cast<uint8_t>(x + 2), top, right, bottom, 2, newImageColour);
  writeText(static_cast<uint8_t>(x + 8), top, boxTitle, newImageTitleColour);

  name = defaultName;
  uint8_t fieldX = static_cast<uint8_t>(x + 14);
  uint8_t fieldY = static_cast<uint8_t>(y + 11);
  for (;;) {
    writeText(fieldX, fieldY, emptyField, newImageInputColour);
    writeText(fieldX, fieldY, name, newImageInputColour);
    readKey();
    uint8_t code = lastKeyCode;
    if (code == keyEnter) return true;
    if (code == keyEsc) return false;
    if (code == keyBackspace) {
      if (!name.empty()) name.pop_back();
    } else if (nameCharacter(code) && name.size() < longestName) {
      name.push_back(static_cast<char>(code));
    }
  }
}

// A file (not a directory) of that name is there already.
bool fileExists(const std::string& path) {
  platform::dos::FindState search;
  platform::dos::FindResult found;
  constexpr uint8_t everyFile = 0x37;
  return platform::machine().dos.findFirst(path, everyFile, search, found) &&
         (found.attribute & platform::dos::attrDirectory) == 0;
}

void addMarkedFiles(Panel& panel, const std::string& image) {
  for (uint16_t i = 1; i <= panel.dosCount && panel.dosSelectedCount != 0; ++i) {
    if (!panel.dosRow(i).selected) continue;
    setDosMark(panel, i, false);
    uint8_t result;
    switch (panel.dosRow(i).kind) {
      case Hobeta:
        result = addHobetaToImage(panel.entryPath(i), image);
        break;
      case Screen:
        result = addScreenToImage(panel.entryPath(i), image);
        break;
      default:
        showMessage(unsupportedKindMessage);
        continue;
    }
    showAddResult(result, ioErrorMessage);
  }
}

void makeImage(Panel& panel, const std::string& name) {
  std::string image = panel.path + name + std::string(imageExtension);
  // Creating the image afresh would lose what the file holds.
  if (fileExists(image) && !confirm(name + std::string(imageExtension) + " already exists. Replace it?")) return;
  if (!createImage(image, imageLabel)) {
    showMessage(notCreatedMessage);
    return;
  }
  addMarkedFiles(panel, image);
}

}  // namespace

void newImageCommand(Panel& panel) {
  std::string name;
  if (readImageName(panel, name)) makeImage(panel, name);
  // The rescan lists the new image and clears every mark.
  reloadPending = 1;
  redrawPending = 1;
}
