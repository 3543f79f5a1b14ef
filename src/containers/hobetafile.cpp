/*
 * Reads a Hobeta file, one TR-DOS file behind its header, into a container with a single entry.
 * The header's fields are copied out first, then its sector count is checked against the bytes
 * present and its check value against the header. The entry points into the caller's bytes by
 * offset; no data is copied.
 */
#include "containers/hobetafile.h"

#include <algorithm>
#include <cstring>

#include "zxformats/hobeta.h"
#include "zxformats/trdos.h"

bool looksLikeHobeta(std::span<const uint8_t> bytes) { return isValidHobetaHeader(bytes); }

Container readHobeta(std::span<const uint8_t> bytes) {
  Container hobeta;
  hobeta.format = Format::hobeta;
  if (bytes.size() < hobetaHeaderSize) {
    hobeta.result = ReadResult::damaged;
    hobeta.problem = "shorter than a Hobeta header";
    return hobeta;
  }
  HobetaHeader fields;
  // The size check above must come first, as this copies a whole header.
  std::memcpy(&fields, bytes.data(), sizeof fields);
  ZxFile file;
  file.nameBytes.assign(reinterpret_cast<const char*>(fields.header.name), 8);
  file.type = fields.header.type;
  file.start = fields.header.start;
  file.length = fields.header.length;
  file.sectorCount = fields.sectorCount;
  file.dataOffset = hobetaHeaderSize;
  file.dataSize = fields.sectorCount * sectorSize;
  // The panels read the sectors whole or not at all.
  if (hobetaHeaderSize + size_t{file.dataSize} > bytes.size()) {
    hobeta.result = ReadResult::damaged;
    hobeta.problem = "the header's " + std::to_string(fields.sectorCount) + " sectors run past the end";
    return hobeta;
  }
  // The panels take a file for Hobeta only when its check value matches.
  if (hobetaChecksum(bytes) != fields.checksum) {
    hobeta.result = ReadResult::damaged;
    hobeta.checkValueBad = true;
    hobeta.problem = "the Hobeta header's check value does not match";
    // The file is still listed so that its name and fields can be shown, though the container is
    // marked damaged.
    hobeta.files.push_back(file);
    return hobeta;
  }
  // Two sectors hold 512 bytes, so a length of 600 gets a warning but the file is still read.
  if (file.length > file.dataSize)
    hobeta.warnings.push_back("length " + std::to_string(file.length) + " is more than its sectors hold");
  hobeta.files.push_back(file);
  hobeta.fileCount = 1;
  hobeta.result = ReadResult::ok;
  return hobeta;
}
