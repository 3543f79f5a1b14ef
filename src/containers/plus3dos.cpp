/*
 * Reads the files of a CP/M-style disk, as the +3, PCW and CPC keep them, out of a CPCEMU image.
 * The sector table from readDskImage and the geometry from geometryOf let Reader turn block
 * numbers into bytes. The directory is read through it first and its entries are gathered by user
 * and name; then each file is pieced together from its blocks and appended to decoded. A PLUS3DOS
 * header, where one is valid, supplies the exact length and the tape fields. An error in the
 * disk's structure fails the whole disk.
 */
#include "containers/plus3dos.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "containers/dskimage.h"
#include "containers/littleendian.h"
#include "containers/tapefiles.h"

namespace {

constexpr size_t entrySize = 32;
constexpr uint8_t unusedEntry = 0xE5;
constexpr uint8_t lastUser = 15;
constexpr uint32_t recordBytes = 128;
constexpr uint32_t extentBytes = 16384;
constexpr size_t headerBytes = 128;
constexpr char headerSignature[] = "PLUS3DOS\x1A";

// The defaults are the +3's own format, used when the disk has no geometry record; the CPC formats
// change just the first id and the reserved tracks.
struct Geometry {
  int tracks = 40;
  int sides = 1;
  bool alternateSides = true;  // two sides: logical tracks alternate between them
  int sectorsPerTrack = 9;
  uint32_t sectorBytes = 512;
  uint8_t firstId = 1;
  int reservedTracks = 1;
  uint32_t blockBytes = 1024;
  int directoryBlocks = 2;
};

// The +3 and PCW geometry record in the first sector; the CPC formats by their ids.
bool geometryOf(std::span<const uint8_t> bytes, const DskImage& image, Geometry& g, std::string& why) {
  if (image.tracks.empty() || image.tracks[0].empty()) {
    why = "track 0 is not formatted";
    return false;
  }
  uint8_t lowest = 0xFF;
  // Sectors may be listed in interleaved order, so the first one listed need not have the lowest
  // id.
  for (const DiskSectorPlace& s : image.tracks[0]) lowest = std::min(lowest, s.id);
  g.firstId = lowest;
  if (lowest == 0x41 || lowest == 0xC1) {  // CPC system and data formats
    g.reservedTracks = lowest == 0x41 ? 2 : 0;
    return true;
  }
  const DiskSectorPlace* boot = image.find(0, 0, lowest);
  if (boot == nullptr || boot->size < 10) return true;
  const uint8_t* record = bytes.data() + boot->offset;
  if (record[0] != 0 && record[0] != 3) return true;  // no geometry record: the +3's own format
  // The low two bits give the sides: 0 is one side, 2 is one whole side after the other, and the
  // rest alternate.
  g.sides = (record[1] & 3) == 0 ? 1 : 2;
  g.alternateSides = (record[1] & 3) != 2;
  g.tracks = record[2];
  g.sectorsPerTrack = record[3];
  // A shift of 2 gives 512 bytes. Shifts above 7 become 0, which the check below refuses.
  g.sectorBytes = record[4] <= 7 ? 128u << record[4] : 0;
  g.reservedTracks = record[5];
  g.blockBytes = record[6] <= 7 ? 128u << record[6] : 0;
  g.directoryBlocks = record[7];
  // These values are divided by later, and a block smaller than a sector would come out as zero
  // sectors long.
  if (g.tracks == 0 || g.sectorsPerTrack == 0 || g.sectorBytes == 0 || g.blockBytes < g.sectorBytes ||
      g.directoryBlocks == 0) {
    why = "its geometry record describes no disk";
    return false;
  }
  return true;
}

// Holds references to the image and the geometry, so both must outlive it.
struct Reader {
  std::span<const uint8_t> bytes;
  const DskImage& image;
  const Geometry& g;

  // The bytes of one block, false for a sector that is missing or short.
  bool block(uint32_t number, std::vector<uint8_t>& out) const {
    uint32_t perBlock = g.blockBytes / g.sectorBytes;
    out.assign(g.blockBytes, 0);
    for (uint32_t k = 0; k < perBlock; ++k) {
      // Blocks are numbered from the end of the reserved tracks. With the defaults, block 2 begins
      // at logical sector 9 + 2 * 2 = 13, which is track 1, id 5.
      uint64_t logical = uint64_t(g.reservedTracks) * g.sectorsPerTrack + uint64_t(number) * perBlock + k;
      uint64_t track = logical / g.sectorsPerTrack;
      int cylinder = static_cast<int>(track), head = 0;
      if (g.sides == 2) {
        // Logical track 45 of a disk with 40 tracks a side is cylinder 22 head 1 when the sides
        // alternate, and cylinder 5 head 1 when they follow each other.
        cylinder = static_cast<int>(g.alternateSides ? track / 2 : track % g.tracks);
        head = static_cast<int>(g.alternateSides ? track % 2 : track / g.tracks);
      }
      // Looked up by id, so the order of the sectors on the track does not matter.
      const DiskSectorPlace* s = image.find(cylinder, head, g.firstId + static_cast<int>(logical % g.sectorsPerTrack));
      if (s == nullptr || s->size < g.sectorBytes) return false;
      std::memcpy(out.data() + k * g.sectorBytes, bytes.data() + s->offset, g.sectorBytes);
    }
    return true;
  }
};

// One directory entry's share of a file; a long file has several, joined under the same key.
struct Entry {
  uint32_t extent;  // logical 16K extent of its last records
  uint32_t records;
  uint8_t lastRecordBytes;  // CP/M 3: the bytes used of the last record, 0 for all 128
  std::vector<uint32_t> blocks;
};

}  // namespace

Container readPlus3Disk(std::span<const uint8_t> bytes) {
  Container disk;
  disk.format = Format::dsk;
  auto damaged = [&](std::string why) {
    disk.result = ReadResult::damaged;
    disk.problem = std::move(why);
    disk.files.clear();
    return disk;
  };
  if (!looksLikeDsk(bytes)) {
    disk.problem = "no CPCEMU disk signature";
    return disk;
  }
  DskImage image;
  Geometry g;
  std::string why;
  if (!readDskImage(bytes, image, why) || !geometryOf(bytes, image, g, why)) return damaged(why);
  disk.tracks = g.tracks;
  disk.sides = g.sides;
  Reader reader{bytes, image, g};
  uint64_t dataBytes = (uint64_t(g.tracks) * g.sides - g.reservedTracks) * g.sectorsPerTrack * g.sectorBytes;
  // With the defaults, 39 tracks of 9 sectors of 512 bytes are 179712 bytes, or 175 whole blocks.
  uint64_t blockCount = dataBytes / g.blockBytes;
  // Numbers up to 255 fit in a byte; a disk with more blocks needs two bytes each, so the entry's
  // 16 bytes hold 8 pointers instead of 16.
  bool wideBlocks = blockCount > 256;
  uint32_t pointers = wideBlocks ? 8 : 16;
  // The extent bits that vary within one entry: 16 pointers to 1K blocks cover one 16K extent and
  // give 0, to 2K blocks two extents and give 1.
  uint32_t extentMask = pointers * g.blockBytes / extentBytes - 1;

  // The directory: entries by user and name, in the order their names first come.
  std::vector<uint8_t> directory, one;
  for (int b = 0; b < g.directoryBlocks; ++b) {
    if (!reader.block(static_cast<uint32_t>(b), one)) return damaged("a directory sector is missing");
    directory.insert(directory.end(), one.begin(), one.end());
  }
  using Key = std::tuple<uint8_t, std::string>;
  std::vector<Key> order;
  std::map<Key, std::vector<Entry>> entries;
  for (size_t at = 0; at + entrySize <= directory.size(); at += entrySize) {
    const uint8_t* e = directory.data() + at;
    // Besides free entries this passes over those whose first byte is no user number, such as
    // labels.
    if (e[0] == unusedEntry || e[0] > lastUser) continue;
    std::string name(11, ' ');
    // The top bit of each character holds an attribute, so it is cleared before names are
    // compared.
    for (int i = 0; i < 11; ++i) name[i] = static_cast<char>(e[1 + i] & 0x7F);
    Entry entry;
    // The low five bits come from one byte and the rest from another: 1 and 1 make extent 33.
    entry.extent = uint32_t(e[12] & 0x1F) + uint32_t(e[14] & 0x3F) * 32;
    entry.records = e[15];
    entry.lastRecordBytes = e[13] < recordBytes ? e[13] : 0;
    for (uint32_t k = 0; k < pointers; ++k) {
      // A pointer of 0 means no block, since block 0 belongs to the directory.
      uint32_t n = wideBlocks ? le16(directory, at + 16 + 2 * k) : e[16 + k];
      if (n != 0) entry.blocks.push_back(n);
    }
    Key key{e[0], name};
    // Must come before entries[key], which creates the key.
    if (!entries.count(key)) order.push_back(key);
    entries[key].push_back(std::move(entry));
  }

  int index = 0;
  for (const Key& key : order) {
    ++index;
    std::vector<Entry>& parts = entries[key];
    std::string shown = printableBytes(std::get<1>(key).substr(0, 8)) + "." + printableBytes(std::get<1>(key).substr(8));
    uint64_t records = 0;
    uint64_t size = 0;
    for (const Entry& p : parts) {
      // The entry that reaches furthest sets the size, whatever order they come in. Extent 1 with
      // 20 records reaches record 148, or 18944 bytes; with 100 bytes used in the last record the
      // size is 18916.
      uint64_t upTo = uint64_t{p.extent} * 128 + p.records;
      if (upTo < records) continue;
      records = upTo;
      size = records * recordBytes;
      if (p.lastRecordBytes != 0 && size > 0) size -= recordBytes - p.lastRecordBytes;
    }
    // A file's bytes come from the image's sectors: a directory that gives its files more
    // than the image holds is lying.
    if (records * recordBytes > bytes.size() - std::min<size_t>(bytes.size(), disk.decoded.size()))
      return damaged(shown + ": its extents say more than the image holds");
    // Whole records for now; the unused end of the last one is cut off after the blocks are
    // copied.
    std::vector<uint8_t> content(records * recordBytes, 0);
    for (const Entry& p : parts) {
      // The entry's extent is that of its last records, so the mask takes it back to its first:
      // with a mask of 1, extent 3 starts at 2 * 16384 = 32768.
      uint64_t at = uint64_t(p.extent & ~extentMask) * extentBytes;
      for (uint32_t n : p.blocks) {
        // A file's blocks lie after the directory's and before the end of the disk.
        if (n < uint32_t(g.directoryBlocks) || n >= blockCount)
          return damaged(shown + ": block " + std::to_string(n) + " is outside the disk's data");
        if (!reader.block(n, one)) return damaged(shown + ": a sector of block " + std::to_string(n) + " is missing");
        // The last block usually reaches past the final record, so just the part that fits is
        // copied.
        if (at < content.size()) std::copy_n(one.begin(), std::min<uint64_t>(one.size(), content.size() - at), content.begin() + at);
        at += g.blockBytes;
      }
    }
    content.resize(size);
    ZxFile file;
    file.index = index;
    file.nameBytes = std::get<1>(key).substr(0, 8);
    file.extension = std::get<1>(key).substr(8);
    file.dataOffset = static_cast<uint32_t>(disk.decoded.size());
    file.dataSize = static_cast<uint32_t>(content.size());
    bool signature = content.size() >= headerBytes && std::memcmp(content.data(), headerSignature, 9) == 0;
    uint8_t sum = 0;
    // The check byte, the last of the header, is the sum of the 127 before it, modulo 256.
    for (size_t i = 0; signature && i < headerBytes - 1; ++i) sum = static_cast<uint8_t>(sum + content[i]);
    if (signature && sum != content[headerBytes - 1]) {
      disk.warnings.push_back(shown + ": its PLUS3DOS header's check byte does not match; read without it");
      // From here the file counts as headerless, and the 128 bytes stay part of its data.
      signature = false;
    }
    if (signature) {
      // The file's length with its header, then the tape header's type and fields.
      uint32_t total = std::clamp<uint32_t>(le32(content, 11), headerBytes, static_cast<uint32_t>(content.size()));
      file.headerSize = headerBytes;
      file.dataOffset += headerBytes;
      // total is held between 128 and the content's size, so this cannot wrap: a total of 1128
      // leaves 1000 bytes.
      file.dataSize = total - headerBytes;
      setTapeFields(file, content[15], le16(content, 18), le16(content, 20));
    } else {
      // Without a header the file is shown as code starting at 0, at the size its records give.
      setTapeFields(file, 3, 0, 32768);
    }
    disk.decoded.insert(disk.decoded.end(), content.begin(), content.end());
    disk.files.push_back(file);
  }
  // The count is one byte and stops at 255, while files holds every file.
  disk.fileCount = static_cast<uint8_t>(std::min<size_t>(disk.files.size(), 255));
  disk.result = ReadResult::ok;
  return disk;
}
