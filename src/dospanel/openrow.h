#pragma once
// Enter on a file row of a DOS panel: a disk image or Hobeta file opens as an image panel,
// a screen file is shown as a picture.
#include <string_view>

#include "panel/commandresult.h"
#include "zxformats/fileheader.h"

class Panel;

// Acts on the row under the cursor when it is a DiskImage, Hobeta or Screen row.
CommandResult openFileRow(Panel& panel);

// Reads a whole DOS file into file.data (65,531 bytes, zero-filled first) and stores its
// size in the header's length; the other fields are kept. False, and nothing changed,
// when the file cannot be opened.
bool readWholeFile(std::string_view path, LoadedFile& file);
