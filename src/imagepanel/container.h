#pragma once
// Holding on to the container an image-mode panel shows (the DOS row under its
// dosCursor) across rescans of the directory, by its file name and its host file. It
// reads the container's rows again through imageload.h, which never calls back here.
#include <string_view>

#include "panel/commandresult.h"

class Panel;

// Shown when the file an image panel showed is no longer in its directory.
constexpr std::string_view containerGoneMessage = "The image file is gone.";

// To be called after every rescan of the panel's DOS list. In image mode it puts dosCursor
// back on the row of the panel's container (found by its host file, so that a renumbered
// 8.3 alias cannot swap another image in), so that image commands act on the image the
// panel shows and never on the file that now happens to lie under the cursor, and reads
// the container's rows again in case another command rewrote it. When that file has gone
// (or is no longer an image or Hobeta file) the panel returns to DOS mode and says so, and
// the screen is to be redrawn.
CommandResult keepContainer(Panel& panel);
