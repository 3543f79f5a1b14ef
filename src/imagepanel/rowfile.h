#pragma once
// One file of the container an image panel shows: reading it into the panel's LoadedFile,
// and telling a screen picture by its shape.
#include <cstdint>

#include "zxformats/fileheader.h"

class Panel;

// Image row i (1-based): catalogue record i - 1 of a disk image, or the file of a Hobeta
// file. False when the container cannot be read, or is of another kind.
bool loadRowFile(Panel& panel, uint16_t i);

// A file that has the length of a screen (bitmap alone, or with attributes) or loads at
// the screen's address.
bool screenShaped(const FileHeader& header);
