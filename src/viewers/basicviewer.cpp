#include "viewers/basicviewer.h"

#include <string_view>
#include <vector>

#include "screen/colours.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "screen/textscreen.h"
#include "panel/flags.h"
#include "panel/panel.h"
#include "panel/replacing.h"
#include "viewers/basiclister.h"
#include "viewers/textfile.h"
#include "viewers/viewerwindow.h"

namespace {

constexpr int listingRows = 18;
constexpr uint8_t firstListingRow = 3;
constexpr uint8_t lastWindowRow = 22;  // the last row inside the frame
constexpr uint8_t lineColumn = 1;
constexpr uint8_t continuationColumn = 8;
constexpr size_t wholeRow = 76;
constexpr size_t firstPart = 75;
constexpr size_t continuationWidth = 78 - continuationColumn + 1;

constexpr std::string_view firstListingLine = ";\xB0\xB1\xB2\xDB Velmora \xDB\xB2\xB1\xB0 Version " VELMORA_VERSION " Basic view";
constexpr std::string_view lastListingLine = "; Listed by Velmora, the ZX Spectrum file manager";

// Writes one line text from screen row y; returns the number of rows it took. A text
// longer than 76 characters goes on at column 8 of the next rows, as far as the frame.
int writeListingLine(std::string_view text, int y) {
  if (text.size() <= wholeRow) {
    writeText(lineColumn, static_cast<uint8_t>(y), text, hexHeadingColour);
    return 1;
  }
  writeText(lineColumn, static_cast<uint8_t>(y), text.substr(0, firstPart), hexHeadingColour);
  int rows = 1;
  for (size_t from = firstPart; from < text.size() && y + rows <= lastWindowRow; from += continuationWidth, ++rows)
    writeText(continuationColumn, static_cast<uint8_t>(y + rows), text.substr(from, continuationWidth),
              hexHeadingColour);
  return rows;
}

}  // namespace

std::vector<std::string> basicListingLines(const LoadedFile& file) {
  std::vector<std::string> lines = {std::string(firstListingLine)};
  uint16_t position = 0;
  while (position < file.header.length) lines.push_back(listBasicLine(file, position));
  lines.emplace_back(lastListingLine);
  return lines;
}

void viewBasicProgram(Panel& panel) {
  drawViewerWindow(panel);
  const LoadedFile& file = panel.loadedFile;
  uint16_t position = 0;
  int row = 0;
  while (position < file.header.length && row < listingRows)
    row += writeListingLine(listBasicLine(file, position), firstListingRow + row);

  for (;;) {
    readKey();
    if (lastKeyCode == keyEsc) break;
    if (extendedKey(scanF2)) exportBasicListing(panel);
  }
  redrawPending = 1;
}

void exportBasicListing(Panel& panel) {
  // A bare name: the file lands in the directory that was current at start-up.
  std::string name = askDumpFileName(panel, "zxb");
  if (!mayWriteHostFile(name, name)) return;
  if (!writeTextFile(name, basicListingLines(panel.loadedFile))) showMessage(writeFailedMessage);
}
