#include "imagepanel/imageload.h"

#include <string>
#include <vector>

#include "imagepanel/container.h"
#include "imagepanel/imagedisplay.h"
#include "platform/machine.h"
#include "screen/dialogs.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "files/fileio.h"
#include "zxformats/hobeta.h"
#include "zxformats/trdos.h"

namespace {

constexpr std::string_view cantReadMessage = "Can`t read some file: ";
constexpr std::string_view ioErrorMessage = "I/O Error";
constexpr std::string_view imageChangedMessage = "The image file has changed.";
constexpr int spcSkippedBytes = 3;

void addRow(Panel& panel, const FileHeader& header) {
  ImageEntry& row = panel.imageRow(++panel.imageCount);
  row = ImageEntry{};
  row.header = header;
}

// One row per catalogue record, deleted ones included, in catalogue order. A record whose
// first byte is 0 ends the catalogue; a track 0 without one still lists no more than the
// catalogue's 128 records.
void loadCatalogueRows(Panel& panel) {
  std::string path = panel.cursorPath();
  uint8_t track0[catalogueBytes];
  if (!readCatalogue(path, track0)) {
    showMessage(std::string(cantReadMessage) + path);
    return;
  }
  panel.shownCatalogue.assign(track0, track0 + maxFiles * sizeof(CatalogEntry));
  int records = catalogueLength(track0);
  for (int record = 0; record < records; ++record)
    addRow(panel, catalogueRecord(track0, static_cast<uint8_t>(record)).header);
}

void loadHobetaRow(Panel& panel) {
  uint8_t header[hobetaHeaderSize];
  if (!readHobetaHeader(panel.cursorPath(), header)) {
    showMessage(std::string(cantReadMessage) + panel.cursorFileName());
    return;
  }
  panel.shownCatalogue.assign(header, header + hobetaHeaderSize);
  HobetaHeader fields;
  hobetaHeaderOf(header, fields);
  addRow(panel, fields.header);
}

// Tape and SPC files list no rows; only whether they can be opened is told.
void probeFile(Panel& panel, bool skipSpcHeader) {
  platform::dos::Handle file = 0;
  if (!fileio::openExisting(panel.cursorPath(), file)) {
    showMessage(ioErrorMessage);
    return;
  }
  if (skipSpcHeader) {
    uint8_t dropped[spcSkippedBytes];
    fileio::readNext(file, dropped, spcSkippedBytes);
  }
  platform::machine().dos.close(file);
}

// What the rows of the container would be read from now; false for a kind without rows.
bool readShownCatalogue(Panel& panel, std::vector<uint8_t>& bytes) {
  uint8_t read[catalogueBytes];
  switch (containerKindOf(panel)) {
    case DiskImage:
      if (readCatalogue(panel.cursorPath(), read)) bytes.assign(read, read + maxFiles * sizeof(CatalogEntry));
      return true;
    case Hobeta:
      if (readHobetaHeader(panel.cursorPath(), read)) bytes.assign(read, read + hobetaHeaderSize);
      return true;
    default: return false;
  }
}

}  // namespace

bool rowsStillShown(Panel& panel) {
  // A container that cannot be read now is left to the command, which tells of it.
  std::vector<uint8_t> now;
  if (panel.cursorPath() != panel.shownPath || !readShownCatalogue(panel, now) || now.empty() ||
      now == panel.shownCatalogue)
    return true;
  loadImagePanel(panel);
  drawImagePanel(panel);
  showMessage(imageChangedMessage);
  return false;
}

void loadImagePanel(Panel& panel) {
  panel.shownCatalogue.clear();
  panel.shownPath = panel.cursorPath();
  panel.imageCount = 0;
  clearImageSelection(panel);
  switch (containerKindOf(panel)) {
    case DiskImage: loadCatalogueRows(panel); break;
    case Hobeta: loadHobetaRow(panel); break;
    case Tape: probeFile(panel, false); break;
    case Spc: probeFile(panel, true); break;
    default: break;
  }
  // The cursor keeps its row number from the last container where it can.
  if (panel.imageCursor > panel.imageCount) panel.imageCursor = panel.imageCount;
  if (panel.imageCursor == 0) panel.imageCursor = 1;
  panel.imageTop = panel.imageCursor >= entriesPerPage ? static_cast<uint16_t>(panel.imageCursor - (entriesPerPage - 1)) : 1;
}
