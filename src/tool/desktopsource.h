#pragma once
// A container read for a file manager's preview or thumbnail: a regular file only (a FIFO or
// device would never end), and no larger than any Spectrum file is.
#include <string>

#include "tool/source.h"

namespace tool {

// Reads and identifies path; false with the one-line reason when it is no regular file, too
// large, unreadable, unknown or damaged.
bool openShownSource(const std::string& path, Source& source, std::string& why);

}  // namespace tool
