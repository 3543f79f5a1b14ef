/*
 * Reads and writes UDI images, which keep a disk as raw MFM tracks with a bitmap of the bytes that
 * have a missing clock. Reading checks the header and the CRC, then searches each track for marked
 * sector fields and copies their data into a TRD layout, which readTrdTracks turns into a
 * Container. Writing goes the other way: it builds each track from gaps, ID fields and data
 * fields, then adds the size and the CRC. Both directions number tracks as cylinder * heads +
 * head.
 */
#include "containers/udi.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "containers/littleendian.h"
#include "containers/trdtracks.h"
#include "zxformats/trdos.h"

namespace {

constexpr size_t headerSize = 16;
constexpr size_t crcSize = 4;
constexpr uint8_t mfmTrack = 0;
constexpr uint8_t lastKnownVersion = 1;
constexpr size_t trackBytes = 6250;  // a 300 rpm MFM track at 250 kbit/s
constexpr uint8_t idMark = 0xFE, dataMark = 0xFB, deletedDataMark = 0xF8;
constexpr size_t dataMarkWithin = 64;  // bytes after an ID field its data mark must come in

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> 8 * i));
}

// The image's CRC: CRC-32 over every byte before it, begun from all ones and each byte's
// result inverted, which is zlib's crc32 begun from FFFFFFFFh.
uint32_t udiCrc(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32(0xFFFFFFFFul, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The same as the format's first writer computed it, in a signed 32-bit register whose
// shifts keep the top bit: images it made carry this one.
uint32_t signedUdiCrc(std::span<const uint8_t> bytes) {
  int32_t crc = -1;
  for (uint8_t b : bytes) {
    // Inverting first undoes the inversion that ended the previous byte, so the first byte starts
    // from 0.
    crc = ~crc ^ b;
    for (int k = 0; k < 8; ++k) {
      int32_t low = -(crc & 1);
      // low is all ones when the bit shifted out was 1 and 0 otherwise, so the polynomial goes in
      // without a branch. Shifting a negative value right copies its top bit, and that is the
      // whole difference from udiCrc.
      crc = (crc >> 1) ^ (static_cast<int32_t>(0xEDB88320u) & low);
    }
    crc = ~crc;
  }
  return static_cast<uint32_t>(crc);
}

// The CRC-CCITT of an address mark and what follows it, as the disk controller writes it.
uint16_t fieldCrc(std::span<const uint8_t> bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    // The shift binds tighter than the xor, and the cast drops the bit pushed out at the top.
    for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
  }
  return crc;
}

// One recorded track: its bytes and which of them carry a missing clock.
struct Track {
  std::span<const uint8_t> data;
  std::span<const uint8_t> clocks;
  // One bit for each track byte, lowest bit first: byte 10 is bit 2 of clocks[1].
  bool marked(size_t i) const { return (clocks[i / 8] >> (i % 8) & 1) != 0; }
  // Three marked A1h bytes at i, then the mark byte.
  bool markAt(size_t i, uint8_t mark) const {
    if (i + 4 > data.size()) return false;
    // The clocks are what tell a mark from data: a sector may well contain A1h A1h A1h FEh, but
    // without missing clocks.
    for (size_t k = 0; k < 3; ++k)
      if (data[i + k] != 0xA1 || !marked(i + k)) return false;
    return data[i + 3] == mark;
  }
};

// Copies the 256-byte sectors 1 to 16 the track's ID fields name into its place of trd.
void readSectors(const Track& track, size_t number, std::vector<uint8_t>& trd, bool (&seen)[sectorsPerTrack]) {
  // An ID field takes 10 bytes: three A1h, the mark, cylinder, head, sector, size code and a
  // two-byte CRC. The bound keeps the reads at i + 6 and i + 7 inside the track.
  for (size_t i = 0; i + 10 <= track.data.size(); ++i) {
    if (!track.markAt(i, idMark)) continue;
    uint8_t id = track.data[i + 6];
    uint8_t sizeCode = track.data[i + 7];
    size_t after = i + 10;
    for (size_t j = after; j < after + dataMarkWithin && j + 4 <= track.data.size(); ++j) {
      if (!track.markAt(j, dataMark) && !track.markAt(j, deletedDataMark)) continue;
      // Code 0 is 128 bytes, 1 is 256, 2 is 512. Larger codes give 0, which the size test below
      // turns away, and keep the shift in range.
      size_t size = sizeCode <= 6 ? 128u << sizeCode : 0;
      // The first copy of a sector wins; a second ID with the same number does not overwrite it.
      // The place in trd follows from the track's number in the image, not from the cylinder and
      // head in the ID field.
      if (id >= 1 && id <= sectorsPerTrack && size == sectorSize && !seen[id - 1] &&
          j + 4 + size <= track.data.size()) {
        std::memcpy(trd.data() + number * trdTrackBytes + size_t(id - 1) * sectorSize, track.data.data() + j + 4, size);
        seen[id - 1] = true;
      }
      // The first data mark after an ID belongs to it, so the search ends here even if the sector
      // was not taken.
      break;
    }
    // The loop's own increment then lands on the byte after the ID field.
    i = after - 1;
  }
}

// Appends count bytes of value, marked or not.
struct TrackWriter {
  // data and marks run in step, one flag for each byte; whatever adds to one must add as much to
  // the other, as the clock bitmap is made from the flags' positions.
  std::vector<uint8_t> data;
  std::vector<bool> marks;
  void put(uint8_t value, size_t count = 1, bool marked = false) {
    data.insert(data.end(), count, value);
    marks.insert(marks.end(), count, marked);
  }
  void field(std::span<const uint8_t> markAndBody) {
    put(0x00, 12);
    put(0xA1, 3, true);
    data.insert(data.end(), markAndBody.begin(), markAndBody.end());
    marks.insert(marks.end(), markAndBody.size(), false);
    // The CRC takes in the three A1h bytes as well, though they are not part of markAndBody.
    std::vector<uint8_t> covered = {0xA1, 0xA1, 0xA1};
    covered.insert(covered.end(), markAndBody.begin(), markAndBody.end());
    uint16_t crc = fieldCrc(covered);
    // High byte first, unlike the little-endian numbers of the container around it.
    put(static_cast<uint8_t>(crc >> 8));
    put(static_cast<uint8_t>(crc));
  }
};

}  // namespace

bool looksLikeUdi(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && (std::memcmp(bytes.data(), "UDI!", 4) == 0 || std::memcmp(bytes.data(), "udi!", 4) == 0);
}

Container readUdi(std::span<const uint8_t> bytes) {
  Container disk;
  disk.format = Format::udi;
  // Hands back a copy of disk with the reason in it. Unknown is used for images of a kind this
  // reader does not handle, damaged for ones that contradict themselves.
  auto refuse = [&](ReadResult result, std::string why) {
    disk.result = result;
    disk.problem = std::move(why);
    return disk;
  };
  if (!looksLikeUdi(bytes)) return refuse(ReadResult::unknown, "no UDI! signature");
  if (bytes[0] == 'u') return refuse(ReadResult::unknown, "its tracks are compressed");
  // From here on the header fields and the trailing CRC can be read, and size minus crcSize cannot
  // wrap.
  if (bytes.size() < headerSize + crcSize) return refuse(ReadResult::damaged, "the header is cut off");
  // A later version may size, seal or lay out its image otherwise: unknown, before any check.
  if (bytes[8] > lastKnownVersion) return refuse(ReadResult::unknown, "version " + std::to_string(bytes[8]) + " is not 0 or 1");
  uint32_t declared = le32(bytes, 4);
  if (declared != bytes.size() - crcSize)
    return refuse(ReadResult::damaged, "its size field says " + std::to_string(declared) + " bytes before the CRC, not " +
                                           std::to_string(bytes.size() - crcSize));
  uint32_t stored = le32(bytes, bytes.size() - crcSize);
  std::span<const uint8_t> covered = bytes.first(bytes.size() - crcSize);
  // Either CRC is accepted, as both kinds of image are about.
  if (stored != udiCrc(covered) && stored != signedUdiCrc(covered))
    return refuse(ReadResult::damaged, "its CRC does not match");
  // Cylinders and heads are stored less one: 79 and 1 mean 80 cylinders and 2 heads.
  int cylinders = bytes[9] + 1;
  int heads = bytes[10] + 1;
  if (heads > 2) return refuse(ReadResult::damaged, std::to_string(heads) + " heads");
  // The tracks begin behind an extra header whose length is at byte 12. The sum is in 64 bits, so
  // a huge length stays huge and fails the first track's check instead of wrapping.
  uint64_t at = headerSize + uint64_t{le32(bytes, 12)};
  size_t end = bytes.size() - crcSize;
  // Zero-filled, so a sector that is not found reads as zeros and is merely counted in missing.
  std::vector<uint8_t> trd(size_t(cylinders) * heads * trdTrackBytes, 0);
  size_t missing = 0;
  for (int t = 0; t < cylinders * heads; ++t) {
    std::string where = "track " + std::to_string(t / heads) + " head " + std::to_string(t % heads);
    // at is compared with end before the subtraction, as the extra header's length has not been
    // checked.
    if (at > end || end - at < 3) return refuse(ReadResult::damaged, where + " is cut off");
    uint8_t type = bytes[at];
    if (type != mfmTrack) return refuse(ReadResult::unknown, where + ": track type " + std::to_string(type) + " is not MFM");
    size_t length = le16(bytes, at + 1);
    // One clock bit for each byte, rounded up: 6250 bytes need 782.
    size_t clockLength = (length + 7) / 8;
    at += 3;
    if (end - at < length + clockLength) return refuse(ReadResult::damaged, where + " runs past the end");
    Track track{bytes.subspan(at, length), bytes.subspan(at + length, clockLength)};
    bool seen[sectorsPerTrack] = {};
    readSectors(track, static_cast<size_t>(t), trd, seen);
    for (bool s : seen) missing += s ? 0 : 1;
    at += length + clockLength;
  }
  return readTrdTracks(Format::udi, std::move(trd), missing);
}

// Lays out each track at a fixed 6250 bytes. trd may end anywhere: trdCylinders rounds up to whole
// cylinders and trdSector fills the gap with zeros. heads must be at least 1, as it is divided by.
std::vector<uint8_t> writeUdi(std::span<const uint8_t> trd, int heads) {
  int cylinders = trdCylinders(trd, heads);
  // The four zeros after the signature hold the place of the size, which is known only at the end.
  // Then come version 0, the last cylinder, the last head and a zero byte; the put32 below says
  // there is no extra header.
  std::vector<uint8_t> out = {'U', 'D', 'I', '!', 0, 0, 0, 0, 0, static_cast<uint8_t>(cylinders - 1),
                              static_cast<uint8_t>(heads - 1), 0};
  put32(out, 0);
  for (int t = 0; t < cylinders * heads; ++t) {
    TrackWriter w;
    w.put(0x4E, 80);
    w.put(0x00, 12);
    w.put(0xC2, 3, true);
    w.put(0xFC);
    w.put(0x4E, 50);
    for (int s = 1; s <= sectorsPerTrack; ++s) {
      // The final 1 is the size code for 256 bytes.
      uint8_t id[] = {idMark, static_cast<uint8_t>(t / heads), static_cast<uint8_t>(t % heads), static_cast<uint8_t>(s), 1};
      w.field(id);
      // With the 12 zeros that field() puts first, the data mark comes 34 bytes after the ID
      // field, inside the 64 that readSectors searches.
      w.put(0x4E, 22);
      std::vector<uint8_t> data = {dataMark};
      std::vector<uint8_t> sector = trdSector(trd, static_cast<size_t>(t), s);
      data.insert(data.end(), sector.begin(), sector.end());
      w.field(data);
      w.put(0x4E, 54);
    }
    // What comes before must not exceed trackBytes, or the unsigned count wraps. The start takes
    // 146 bytes and each sector 22 + 22 + 274 + 54 = 372, so 16 sectors bring it to 6098 and 152
    // bytes are left to fill.
    w.put(0x4E, trackBytes - w.data.size());
    out.push_back(mfmTrack);
    out.push_back(static_cast<uint8_t>(trackBytes));
    out.push_back(static_cast<uint8_t>(trackBytes >> 8));
    out.insert(out.end(), w.data.begin(), w.data.end());
    std::vector<uint8_t> clocks((trackBytes + 7) / 8, 0);
    for (size_t i = 0; i < w.marks.size(); ++i)
      if (w.marks[i]) clocks[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    out.insert(out.end(), clocks.begin(), clocks.end());
  }
  // Taken before the CRC is added, as the size field leaves it out. It must be written before the
  // CRC is computed, because the CRC covers it.
  uint32_t size = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> 8 * i);
  put32(out, udiCrc(out));
  return out;
}
