#pragma once
// Snapshots of the shown screen as files: NNNN.txt (the 80x25 text as UTF-8, 25 lines
// ended by \n), NNNN.attr (25 lines of 80 attribute bytes in upper-case hex) and, in
// mode 13h, NNNN.png (the 320x200 picture through the DAC, 8-bit RGB).
#include <filesystem>
#include <string>

#include "frontend/shownscreen.h"
#include "platform/video.h"

namespace frontend {

std::string snapshotText(const TextFrame& frame);
std::string snapshotAttributes(const TextFrame& frame);
bool writePicturePng(const std::filesystem::path& file, const platform::Video& video);

// Writes snapshot number n (from 1) of the video state into dir; false on a write failure.
bool writeSnapshot(const std::filesystem::path& dir, int n, const platform::Video& video);

}  // namespace frontend
