#pragma once
// CPCEMU disk images, standard and extended: a 256-byte disk block (signature, tracks, sides,
// the track size or a table of them), then per track a 256-byte Track-Info block listing its
// sectors (cylinder, head, id, size code and, extended, the bytes stored) and their bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DiskSectorPlace {
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t id = 0;
  uint8_t sizeCode = 0;
  uint32_t offset = 0;  // of its bytes in the image
  uint32_t size = 0;    // bytes stored
};

struct DskImage {
  int cylinders = 0;
  int heads = 0;
  // Track cylinder * heads + head; an unformatted track has no sectors.
  std::vector<std::vector<DiskSectorPlace>> tracks;
  // The sector of this id on the track of that cylinder and head, or nullptr.
  const DiskSectorPlace* find(int cylinder, int head, int id) const;
};

bool looksLikeDsk(std::span<const uint8_t> bytes);
// False with the reason when a track or a sector runs past the end or its Track-Info block
// is missing.
bool readDskImage(std::span<const uint8_t> bytes, DskImage& image, std::string& why);
