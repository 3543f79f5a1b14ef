/*
 * Finds the screen in a bare screen file or a Z80 snapshot and presents it as a container of one
 * file. readZ80Screen takes version 1 memory as one run from 4000h, or walks the pages of later
 * versions for the one the machine shows. It hands the bytes to snapshotScreen, which builds the
 * container. A caller whose screen lies unpacked in its own bytes passes that function an offset
 * and no decoded bytes instead.
 */
#include "containers/snapshot.h"

#include <algorithm>
#include <cstring>

#include "zxformats/trdos.h"

namespace {

constexpr size_t v1HeaderSize = 30;
constexpr uint8_t screenPage = 8;  // 4000h on a 48K machine, bank 5 on a 128K one
constexpr uint8_t shadowScreenPage = 10;  // bank 7 on a 128K machine
constexpr uint32_t pageBytes = snapshotPageBytes;
constexpr size_t plus3HeaderSize = 128;
constexpr char plus3Signature[8] = {'P', 'L', 'U', 'S', '3', 'D', 'O', 'S'};
constexpr uint16_t storedWhole = 0xFFFF;
constexpr char screenName[8] = {'S', 'c', 'r', 'e', 'e', 'n', '$', ' '};

// The sector count rounds up, and a size over 65535 is capped in length but kept whole in
// dataSize.
ZxFile screenFile(uint32_t size) {
  ZxFile file;
  file.nameBytes.assign(screenName, 8);
  file.type = 'C';
  file.start = 16384;
  file.length = static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF));
  file.dataSize = size;
  file.sectorCount = static_cast<uint16_t>((size + sectorSize - 1) / sectorSize);
  return file;
}

// Unpacks ED ED count byte runs from packed into out until out is full or packed ends;
// with endMark, stops at 00 ED ED 00 and is false when that never comes.
bool unpack(std::span<const uint8_t> packed, std::vector<uint8_t>& out, size_t limit, bool endMark) {
  size_t i = 0;
  while (i < packed.size()) {
    // Tested before the run below: otherwise the 00 would be copied and the ED ED 00 after it read
    // as a run.
    if (endMark && i + 4 <= packed.size() && packed[i] == 0 && packed[i + 1] == 0xED && packed[i + 2] == 0xED &&
        packed[i + 3] == 0)
      return true;
    // ED ED 05 00 gives five zeros; an ED without a second one is copied as it stands.
    if (i + 4 <= packed.size() && packed[i] == 0xED && packed[i + 1] == 0xED) {
      size_t count = packed[i + 2];
      for (size_t k = 0; k < count && out.size() < limit; ++k) out.push_back(packed[i + 3]);
      i += 4;
    } else {
      if (out.size() < limit) out.push_back(packed[i]);
      ++i;
    }
    // With an end mark wanted, the walk goes on after out is full, adding nothing, to see that the
    // mark is there.
    if (out.size() >= limit && !endMark) return true;
  }
  // Packed bytes that end early still count as success without endMark, so the caller must check
  // the size of out.
  return !endMark;
}

// Whether a version 2 or 3 snapshot's hardware mode is a machine that pages 128K.
bool pages128K(size_t extraLength, uint8_t mode) {
  // The same mode number can mean different machines in versions 2 and 3; an extra header of 23
  // bytes is version 2.
  switch (mode) {
    case 3: return extraLength == 23;  // 128K in version 2, 48K with an M.G.T. in 3
    case 4: case 7: case 8: case 9: case 10: case 12: case 13: return true;
    case 5: case 6: return extraLength != 23;
    default: return false;
  }
}

}  // namespace

Container snapshotScreen(Format format, uint32_t offset, std::vector<uint8_t> decoded) {
  Container snap;
  snap.format = format;
  // Empty must stay empty, as it says that the screen lies in the snapshot's own bytes. Other
  // callers pass at least a screen, and a 16K page is cut to its first 6912 bytes.
  if (!decoded.empty()) decoded.resize(screenBytes);
  snap.decoded = std::move(decoded);
  ZxFile file = screenFile(screenBytes);
  file.dataOffset = offset;
  snap.files.push_back(file);
  snap.fileCount = 1;
  snap.result = ReadResult::ok;
  return snap;
}

Container readScreenFile(std::span<const uint8_t> bytes) {
  Container screen;
  screen.format = Format::scr;
  // Only the exact size, 128 + 6912 = 7040, with the signature counts as a +3DOS screen; bytes of
  // another size are taken whole as the screen.
  bool plus3 = bytes.size() == plus3HeaderSize + screenBytes &&
               std::memcmp(bytes.data(), plus3Signature, sizeof plus3Signature) == 0;
  if (plus3) {
    screen.files.push_back(screenFile(screenBytes));
    screen.files.back().dataOffset = plus3HeaderSize;
  } else {
    screen.files.push_back(screenFile(static_cast<uint32_t>(bytes.size())));
  }
  screen.fileCount = 1;
  screen.result = ReadResult::ok;
  return screen;
}

Container readZ80Screen(std::span<const uint8_t> bytes) {
  Container snap;
  snap.format = Format::z80;
  auto damaged = [&](std::string why) {
    snap.result = ReadResult::damaged;
    snap.problem = std::move(why);
    return snap;
  };
  if (bytes.size() < v1HeaderSize) return damaged("shorter than a snapshot header");
  uint16_t pc = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
  // A flag byte of FFh is read as 1, so its bit 5 does not mark the memory as packed.
  uint8_t flags = bytes[12] == 0xFF ? 1 : bytes[12];
  std::vector<uint8_t> memory;
  // A program counter of 0 in the first header marks version 2 or 3, whose real one is in the
  // extra header.
  if (pc != 0) {
    std::span<const uint8_t> body = bytes.subspan(v1HeaderSize);
    if (flags & 0x20) {
      memory.reserve(3 * pageBytes);
      if (!unpack(body, memory, 3 * pageBytes, true)) return damaged("version 1 packed memory has no end mark");
    } else {
      if (body.size() < screenBytes) return damaged("version 1 memory is cut off before the screen ends");
      memory.assign(body.begin(), body.begin() + screenBytes);
    }
    if (memory.size() < screenBytes) return damaged("version 1 memory ends before the screen does");
  } else {
    if (bytes.size() < v1HeaderSize + 2) return damaged("the extra header length is missing");
    size_t extra = bytes[30] | bytes[31] << 8;
    if (extra != 23 && extra != 54 && extra != 55)
      return damaged("unknown extra header length " + std::to_string(extra));
    // With 23 extra bytes the pages start at 30 + 2 + 23 = 55. Once this fits, bytes 34 and 35,
    // the hardware mode and the last write to port 7FFDh, are there to read.
    size_t at = v1HeaderSize + 2 + extra;
    if (at > bytes.size()) return damaged("the extra header runs past the end");
    bool shadow = pages128K(extra, bytes[34]) && (bytes[35] & shadowScreenBit) != 0;
    uint8_t wanted = shadow ? shadowScreenPage : screenPage;
    bool found = false;
    while (at < bytes.size()) {
      if (at + 3 > bytes.size()) return damaged("a page header is cut off");
      uint16_t length = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
      uint8_t page = bytes[at + 2];
      at += 3;
      // FFFFh stands for a page stored unpacked, 16384 bytes, and not for a length.
      size_t stored = length == storedWhole ? pageBytes : length;
      if (stored > bytes.size() - at) return damaged("page " + std::to_string(page) + " runs past the end");
      // The first page of the wanted number is used. The walk still goes on to the end, so a later
      // page that is cut off makes the snapshot damaged.
      if (page == wanted && !found) {
        std::span<const uint8_t> data = bytes.subspan(at, stored);
        if (length == storedWhole) {
          memory.assign(data.begin(), data.end());
        } else {
          unpack(data, memory, pageBytes, false);
        }
        found = true;
      }
      at += stored;
    }
    if (!found) return damaged("no page holds the screen");
    // unpack's result is not needed above: a page that came out too short is caught here.
    if (memory.size() < screenBytes) return damaged("the screen page is shorter than a screen");
  }
  return snapshotScreen(Format::z80, 0, std::move(memory));
}
