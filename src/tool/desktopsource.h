#pragma once
// A container read for a file manager's preview or thumbnail: a regular file only (a FIFO or
// device would never end), and no larger than any Spectrum file is.
#include <string>

#include "tool/source.h"

namespace tool {

// Reads and identifies path, which may reach into archives (ARCHIVE//MEMBER); a zip named
// alone stands for the first of its members that is a container, as a title's zip holds its
// image, and source.path then names that member. False with the one-line reason when it
// is no regular file, too large, unreadable, unknown or damaged, or a zip holds no container.
bool openShownSource(const std::string& path, Source& source, std::string& why);

}  // namespace tool
