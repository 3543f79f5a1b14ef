/*
 * Converts between FDI images and the plain track order of a TRD image. Reading copies each usable
 * sector into a zeroed TRD buffer at the place its track and id give it, counts the sectors left
 * unfilled, and hands both to readTrdTracks, which builds the result. Writing computes the offsets
 * first and then emits header, track lists, text and data in exactly that order, since the offsets
 * are right only for that layout.
 */
#include "containers/fdi.h"

#include <cstring>
#include <string>

#include "containers/littleendian.h"
#include "containers/trdtracks.h"
#include "zxformats/trdos.h"

namespace {

constexpr size_t headerSize = 14;
constexpr size_t trackHeaderSize = 7;
constexpr size_t sectorHeaderSize = 7;
constexpr uint8_t noData = 0x80;
constexpr uint8_t crcGood256 = 0x02;  // the flag of a 256-byte sector read without a CRC error
// A sector's ID field numbers its cylinder in one byte: a header that claims more is lying,
// and would have its tracks' bytes made for nothing.
constexpr int maxCylinders = 256;

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool looksLikeFdi(std::span<const uint8_t> bytes) {
  // Three letters alone could begin anything: the header's fields must make sense too.
  if (bytes.size() < headerSize || std::memcmp(bytes.data(), "FDI", 3) != 0) return false;
  int heads = le16(bytes, 6);
  return (heads == 1 || heads == 2) && le16(bytes, 4) > 0 && le16(bytes, 8) >= headerSize &&
         le16(bytes, 10) >= headerSize;
}

Container readFdi(std::span<const uint8_t> bytes) {
  Container disk;
  disk.format = Format::fdi;
  // Used for failures before the TRD buffer is handed on; a successful read returns the container
  // from readTrdTracks instead.
  auto damaged = [&](std::string why) {
    disk.result = ReadResult::damaged;
    disk.problem = std::move(why);
    return disk;
  };
  if (bytes.size() < headerSize || std::memcmp(bytes.data(), "FDI", 3) != 0) {
    disk.problem = "no FDI signature";
    return disk;
  }
  int cylinders = le16(bytes, 4);
  int heads = le16(bytes, 6);
  size_t textAt = le16(bytes, 8);
  size_t dataAt = le16(bytes, 10);
  // The length of the additional header may put this past the end, which the check at the top of
  // the track loop catches.
  size_t at = headerSize + le16(bytes, 12);
  if (heads < 1 || heads > 2) return damaged(std::to_string(heads) + " heads");
  if (cylinders > maxCylinders) return damaged(std::to_string(cylinders) + " cylinders, more than a disk numbers");
  if (textAt > bytes.size() || dataAt > bytes.size()) return damaged("its text or data offset is past the end");
  // Each track needs at least its 7-byte header, so 80 cylinders of 2 heads need 1120 bytes.
  // Checking this first keeps a short file from causing a large allocation.
  if (uint64_t(cylinders) * heads * trackHeaderSize > bytes.size())
    return damaged(std::to_string(cylinders) + " cylinders do not fit its " + std::to_string(bytes.size()) + " bytes");
  std::vector<uint8_t> trd(size_t(cylinders) * heads * trdTrackBytes, 0);
  size_t missing = 0;
  for (int track = 0; track < cylinders * heads; ++track) {
    std::string where = "track " + std::to_string(track / heads) + " head " + std::to_string(track % heads);
    if (at > bytes.size() || bytes.size() - at < trackHeaderSize) return damaged(where + ": its header is cut off");
    // 64 bits, as the sum of the two offsets may not fit in 32.
    uint64_t trackAt = uint64_t{dataAt} + le32(bytes, at);
    size_t count = bytes[at + 6];
    at += trackHeaderSize;
    if (bytes.size() - at < count * sectorHeaderSize) return damaged(where + ": its sector list is cut off");
    bool seen[sectorsPerTrack] = {};
    for (size_t k = 0; k < count; ++k, at += sectorHeaderSize) {
      uint8_t id = bytes[at + 2];
      uint8_t sizeCode = bytes[at + 3];
      uint8_t flags = bytes[at + 4];
      uint64_t sectorAt = trackAt + le16(bytes, at + 5);
      // A sector without data is skipped before its offset is checked, as that offset need not
      // point anywhere.
      if (flags & noData) continue;
      // Code 1 gives 128 << 1 = 256 bytes. A code above 6 gives 0, which the size test below
      // skips.
      uint64_t size = sizeCode <= 6 ? 128u << sizeCode : 0;
      if (sectorAt > bytes.size() || bytes.size() - sectorAt < size)
        return damaged(where + ": sector " + std::to_string(id) + " runs past the end");
      // Sectors a TR-DOS track has no place for are passed over, and of two with the same id the
      // first is kept.
      if (id < 1 || id > sectorsPerTrack || size != sectorSize || seen[id - 1]) continue;
      seen[id - 1] = true;
      std::memcpy(trd.data() + size_t(track) * trdTrackBytes + size_t(id - 1) * sectorSize, bytes.data() + sectorAt, sectorSize);
    }
    // Places not filled stay zero in the buffer and are counted, so readTrdTracks learns how many
    // there are.
    for (bool s : seen) missing += s ? 0 : 1;
  }
  Container read = readTrdTracks(Format::fdi, std::move(trd), missing);
  if (textAt < bytes.size() && bytes[textAt] != 0) {
    size_t end = textAt;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    // The text ends at its zero byte or, lacking one, at the end of the file.
    read.notes.emplace_back(reinterpret_cast<const char*>(bytes.data() + textAt), end - textAt);
  }
  return read;
}

std::vector<uint8_t> writeFdi(std::span<const uint8_t> trd, int heads) {
  int cylinders = trdCylinders(trd, heads);
  size_t tracks = size_t(cylinders) * heads;
  // With 160 tracks this is 14 + 160 * (7 + 16 * 7) = 19054, and the data begins at 19055, after
  // the single zero byte of the empty text.
  size_t textAt = headerSize + tracks * (trackHeaderSize + sectorsPerTrack * sectorHeaderSize);
  size_t dataAt = textAt + 1;
  std::vector<uint8_t> out = {'F', 'D', 'I', 0};
  put16(out, cylinders);
  put16(out, heads);
  put16(out, static_cast<uint32_t>(textAt));
  put16(out, static_cast<uint32_t>(dataAt));
  put16(out, 0);
  for (size_t t = 0; t < tracks; ++t) {
    // The track's 32-bit data offset, low word first, counted from dataAt; readFdi joins the
    // halves with le32.
    put16(out, static_cast<uint32_t>(t * trdTrackBytes));
    put16(out, static_cast<uint32_t>(t * trdTrackBytes >> 16));
    put16(out, 0);
    out.push_back(sectorsPerTrack);
    for (int s = 1; s <= sectorsPerTrack; ++s) {
      out.insert(out.end(), {static_cast<uint8_t>(t / heads), static_cast<uint8_t>(t % heads), static_cast<uint8_t>(s), 1, crcGood256});
      // Counted from the track's own data offset: sector 3 is at 512.
      put16(out, (s - 1) * sectorSize);
    }
  }
  out.push_back(0);  // no description text
  // The sectors must follow in the order of the offsets written above, with nothing between them.
  for (size_t t = 0; t < tracks; ++t)
    for (int s = 1; s <= sectorsPerTrack; ++s) {
      std::vector<uint8_t> sector = trdSector(trd, t, s);
      out.insert(out.end(), sector.begin(), sector.end());
    }
  return out;
}
