/*
 * Reads one listed file into panel.loadedFile, choosing the reader by container kind, and
 * recognises screen pictures from header fields alone.
 */
#include "imagepanel/rowfile.h"

#include "imagepanel/containerkind.h"
#include "panel/panel.h"
#include "zxformats/hobeta.h"
#include "zxformats/trdos.h"

bool loadRowFile(Panel& panel, uint16_t i) {
  switch (containerKindOf(panel)) {
    // Row 1 is record 0; i must not be 0, which would wrap to record 255.
    case DiskImage: return readImageFile(panel.cursorPath(), static_cast<uint8_t>(i - 1), panel.loadedFile);
    case Hobeta: return loadHobetaFile(panel.cursorPath(), panel.loadedFile);
    default: return false;
  }
}

bool screenShaped(const FileHeader& header) {
  constexpr uint16_t bitmapSize = 6144, screenSize = 6912, screenAddress = 16384;
  return header.length == bitmapSize || header.length == screenSize || header.start == screenAddress;
}
