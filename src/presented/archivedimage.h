#pragma once
// The one TR-DOS image, SCL archive or Hobeta file that a zip, gzip, bzip2 or xz file
// holds, as the panels are shown it.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace presented {

// The image as a whole disk (655,360 bytes: a cut one made whole, an SCL archive as its
// disk) or the Hobeta file as it is. False when the archive holds no such member or more
// than one (its other members are passed over), or cannot be read; members are read in
// memory within the archives' bound.
bool imageInArchive(std::span<const uint8_t> archive, std::string_view archiveName, std::vector<uint8_t>& shown);

}  // namespace presented
