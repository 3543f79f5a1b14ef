// F4: the name box, the new image, and the marked Hobeta and screen files added to it.
#include "dospanel/newimage.h"

#include <iterator>
#include <string>
#include <string_view>

#include "panel/selection.h"
#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "panel/addresult.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "panel/replacing.h"
#include "zxformats/imagewriter.h"

namespace {

constexpr std::string_view boxTitle = " Create new disk image. ";
constexpr std::string_view emptyField = "        .TRD";
constexpr std::string_view imageExtension = ".TRD";
constexpr std::string_view imageLabel = "Velmora ";
constexpr std::string_view defaultName = "ImageTRD";
constexpr size_t longestName = 8;
constexpr std::string_view notCreatedMessage = "The new disk image could not be created.";
constexpr std::string_view marksNamedMessage = "You can`t make a new image over a marked file.";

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

// Each marked file, with the message of its result. writable is false when the image
// could not be made but an older file of its name is there: that file is not the new
// image and stays as it was, and each file gets the result the adders give when there is
// no image to go into, no free space.
void addMarkedFiles(Panel& panel, const std::string& image, bool writable) {
  takeMarkedDosRows(panel, [&](uint16_t i) {
    uint8_t kind = panel.dosRow(i).kind;
    if (kind != Hobeta && kind != Screen) {
      showMessage(unsupportedKindMessage);
      return;
    }
    uint8_t result = !writable       ? addNoRoom
                     : kind == Hobeta ? addHobetaToImage(panel.entryPath(i), image)
                                      : addScreenToImage(panel.entryPath(i), image);
    showAddResult(result, ioErrorMessage);
  });
}

// The new image would be written over a file that is to go into it.
bool namesMarkedFile(const Panel& panel, const std::string& image) {
  const platform::dos::Dos& dos = platform::machine().dos;
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (panel.dosRow(i).selected && dos.sameFile(image, panel.entryPath(i))) return true;
  return false;
}

void makeImage(Panel& panel, const std::string& name) {
  std::string image = panel.path + name + std::string(imageExtension);
  bool existed = hostFileExists(image);
  if (existed && namesMarkedFile(panel, image)) {
    showMessage(marksNamedMessage);
    return;
  }
  // Creating the image afresh would lose what the file holds.
  if (existed && !confirmReplace(name + std::string(imageExtension))) return;
  bool created = createImage(image, imageLabel);
  if (!created) showMessage(notCreatedMessage);
  addMarkedFiles(panel, image, created || !existed);
}

}  // namespace

void newImageCommand(Panel& panel) {
  std::string name;
  if (readImageName(panel, name)) makeImage(panel, name);
  // The rescan lists the new image and clears every mark.
  requestReload(ReloadMarks::cleared);
}
