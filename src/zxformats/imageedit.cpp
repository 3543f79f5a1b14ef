/*
 * Holds the old bytes under each write in memory, so that a caller whose step fails can roll the
 * still open image back through the same ImageEdit.
 */
#include "zxformats/imageedit.h"

#include <algorithm>

#include "platform/machine.h"
#include "files/fileio.h"

bool beginImageEdit(platform::dos::Handle image, ImageEdit& edit) {
  edit.image = image;
  edit.kept.clear();
  return platform::machine().dos.fileSize(image, edit.originalSize);
}

bool editWrite(ImageEdit& edit, uint32_t offset, const void* data, uint32_t count) {
  ImageEdit::Kept old{offset, std::vector<uint8_t>(count)};
  fileio::readAt(edit.image, offset, old.bytes.data(), count);  // past the end there is nothing to keep
  // Kept before the write goes out, so one that fails part-way can be undone too.
  edit.kept.push_back(std::move(old));
  return fileio::writeAt(edit.image, offset, data, count);
}

void undoImageEdit(ImageEdit& edit) {
  uint32_t size = static_cast<uint32_t>(edit.originalSize);
  // Where writes overlap, the oldest bytes must land last.
  for (auto kept = edit.kept.rbegin(); kept != edit.kept.rend(); ++kept) {
    if (kept->offset >= size) continue;
    // With an old size of 1,000, 256 bytes kept at 900 put back only 100.
    uint32_t existing = std::min<uint32_t>(static_cast<uint32_t>(kept->bytes.size()), size - kept->offset);
    fileio::writeAt(edit.image, kept->offset, kept->bytes.data(), existing);
  }
  int32_t now = 0;
  if (platform::machine().dos.fileSize(edit.image, now) && now > edit.originalSize) fileio::truncateTo(edit.image, size);
  edit.kept.clear();
}
