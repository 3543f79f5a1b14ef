#include "viewers/viewerwindow.h"

#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "panel/panel.h"

namespace {

// The longest title written whole; a shortened one is made just as long.
constexpr size_t maxTitleLength = 73;
constexpr size_t keptHead = 3;
constexpr std::string_view ellipsis = "...";

constexpr std::string_view promptText = "Enter dump file name:         .";
constexpr uint8_t nameColumn = 23;
constexpr size_t maxNameLength = 8;

bool nameCharacter(uint8_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
         code == '-' || code == '_';
}

// The title as it fits between the corners of row 1: a long one keeps its first three
// characters, "..." and as much of its end (the file's own name) as fits.
std::string fittedTitle(std::string_view title) {
  if (title.size() <= maxTitleLength) return std::string(title);
  size_t tail = maxTitleLength - keptHead - ellipsis.size();
  return std::string(title.substr(0, keptHead)) + std::string(ellipsis) +
         std::string(title.substr(title.size() - tail));
}

}  // namespace

void drawViewerWindow(Panel& panel) {
  fillRect(0, 1, 79, 23, ' ', hexWindowColour);
  drawFrame(0, 1, 79, 23, 2, hexWindowColour);
  const FileHeader& row = panel.imageRow(panel.imageCursor).header;
  std::string title = panel.cursorPath() + "\\" + std::string(reinterpret_cast<const char*>(row.name), 8) + " " +
                      static_cast<char>(row.type);
  title = fittedTitle(title);
  writeText(static_cast<uint8_t>(40 - title.size() / 2), 1, " " + title + " ", viewerTitleColour);
}

std::string askDumpFileName(Panel&, std::string_view extension) {
  std::string name;
  fillRect(0, 0, 79, 0, ' ', promptColour);
  writeText(1, 0, std::string(promptText) + std::string(extension), promptColour);
  for (;;) {
    fillRect(nameColumn, 0, nameColumn + maxNameLength - 1, 0, ' ', promptColour);
    writeText(nameColumn, 0, name, promptInputColour);
    readKey();
    // The extended flag is not looked at: a cursor key types the letter of its scan code.
    if (nameCharacter(lastKeyCode)) {
      if (name.size() < maxNameLength) name.push_back(static_cast<char>(lastKeyCode));
    } else if (lastKeyCode == keyBackspace) {
      if (!name.empty()) name.pop_back();
    } else if (lastKeyCode == keyEnter) {
      break;
    }
  }
  drawTitleLine();
  return name + "." + std::string(extension);
}
