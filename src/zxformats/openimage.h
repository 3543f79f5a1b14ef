#pragma once
// Reading and appending through an image that is already open, for the operations that
// open the image once and call these.
#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"
#include "zxformats/fileheader.h"

// Record number (below 128), header, sector count and sectors into file; false when the
// record or its sectors could not be read whole (the missing bytes are then zeros).
bool readOpenImageFile(platform::dos::Handle image, uint8_t record, LoadedFile& file);
// Writes a new, empty image of the given label at the file's position.
bool writeNewImage(platform::dos::Handle image, std::string_view label);
// appendFile on the open image.
bool appendToOpenImage(platform::dos::Handle image, const LoadedFile& file);
