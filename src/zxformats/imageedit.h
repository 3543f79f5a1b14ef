#pragma once
// Writes into an open image that can all be taken back. Each write first keeps the bytes it
// covers, so that an operation whose later write fails can put the image back as it was.
#include <cstdint>
#include <vector>

#include "platform/dos/dos.h"

struct ImageEdit {
  struct Kept {
    uint32_t offset;
    std::vector<uint8_t> bytes;
  };
  platform::dos::Handle image = 0;
  int32_t originalSize = 0;
  std::vector<Kept> kept;
};

bool beginImageEdit(platform::dos::Handle image, ImageEdit& edit);
// Writes count bytes at offset; false when they did not all go out.
bool editWrite(ImageEdit& edit, uint32_t offset, const void* data, uint32_t count);
// Puts back every byte the edit wrote, newest first, and cuts the file to its old size.
void undoImageEdit(ImageEdit& edit);
