/*
 * Maps a CPCEMU disk image to a table of where each sector's bytes lie, copying none of them.
 * readDskImage walks the tracks in file order, checks each size against the bytes left before
 * using it, and records offsets from the start of the image. find searches that table, so a caller
 * needs the image's bytes as well to read a sector it returns.
 */
#include "containers/dskimage.h"

#include <cstring>

namespace {

constexpr char standardSignature[] = "MV - CPC";
constexpr char extendedSignature[] = "EXTENDED CPC DSK File";
constexpr char trackSignature[] = "Track-Info";
constexpr size_t blockSize = 256;
constexpr size_t sectorListAt = 0x18;
constexpr size_t sectorInfoSize = 8;
// (256 - 24) / 8 = 29 entries, as many as fit in the block, so a checked count keeps the list
// inside it.
constexpr size_t maxSectors = (blockSize - sectorListAt) / sectorInfoSize;

bool startsWith(std::span<const uint8_t> bytes, const char* text) {
  size_t n = std::strlen(text);
  return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
}

}  // namespace

const DiskSectorPlace* DskImage::find(int cylinder, int head, int id) const {
  size_t track = size_t(cylinder) * heads + head;
  if (cylinder < 0 || head < 0 || head >= heads || track >= tracks.size()) return nullptr;
  // Where a track lists an id twice, the first one listed is found.
  for (const DiskSectorPlace& s : tracks[track])
    if (s.id == id) return &s;
  return nullptr;
}

bool looksLikeDsk(std::span<const uint8_t> bytes) {
  return startsWith(bytes, standardSignature) || startsWith(bytes, extendedSignature);
}

bool readDskImage(std::span<const uint8_t> bytes, DskImage& image, std::string& why) {
  bool extended = startsWith(bytes, extendedSignature);
  if (bytes.size() < blockSize) {
    why = "the disk information block is cut off";
    return false;
  }
  image = DskImage{};
  image.cylinders = bytes[0x30];
  image.heads = bytes[0x31];
  if (image.heads < 1 || image.heads > 2 || image.cylinders == 0) {
    why = std::to_string(image.cylinders) + " tracks and " + std::to_string(image.heads) + " sides is no disk";
    return false;
  }
  size_t trackCount = size_t(image.cylinders) * image.heads;
  // One byte per track from 34h: 204 tracks are the most that fit in the 256 bytes.
  if (extended && 0x34 + trackCount > blockSize) {
    why = "its track size table does not fit the disk information block";
    return false;
  }
  image.tracks.resize(trackCount);
  size_t at = blockSize;
  for (size_t t = 0; t < trackCount; ++t) {
    // The extended table keeps the high byte of each size: 13h is 4864 bytes, the Track-Info block
    // and nine sectors of 512.
    size_t size = extended ? size_t{bytes[0x34 + t]} * blockSize : size_t(bytes[0x32] | bytes[0x33] << 8);
    if (size == 0) continue;  // unformatted
    std::string where = "track " + std::to_string(t / image.heads) + " side " + std::to_string(t % image.heads);
    if (size < blockSize || size > bytes.size() - at) {
      why = where + " runs past the end";
      return false;
    }
    std::span<const uint8_t> track = bytes.subspan(at, size);
    if (!startsWith(track, trackSignature)) {
      why = where + " has no Track-Info block";
      return false;
    }
    size_t count = track[0x15];
    if (count > maxSectors) {
      why = where + " lists " + std::to_string(count) + " sectors";
      return false;
    }
    size_t data = blockSize;
    for (size_t k = 0; k < count; ++k) {
      const uint8_t* info = track.data() + sectorListAt + k * sectorInfoSize;
      DiskSectorPlace s{info[0], info[1], info[2], info[3], 0, 0};
      uint32_t stored = extended ? uint32_t(info[6] | info[7] << 8) : 0;
      // A standard image has one size code for the whole track: 2 gives 128 << 2 = 512 bytes.
      s.size = extended ? stored : (track[0x14] < 8 ? 128u << track[0x14] : 0);
      // data stays at or below size, so this subtraction cannot wrap.
      if (s.size > size - data) {
        why = where + " sector " + std::to_string(s.id) + " runs past its track";
        return false;
      }
      s.offset = static_cast<uint32_t>(at + data);
      data += s.size;
      image.tracks[t].push_back(s);
    }
    at += size;
  }
  return true;
}
