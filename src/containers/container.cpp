/*
 * Holds what the container readers' users share: fetching a file's bytes by the offset and size
 * its record gives, checking a record's lengths against its sectors, and turning formats and raw
 * bytes into text. The functions keep no state, so they can be called in any order.
 */
#include "containers/container.h"

#include <algorithm>

#include "zxformats/trdos.h"

std::string lengthPastSectors(const ZxFile& file) {
  // A program with start 600, length 500 and 2 sectors needs 600 bytes, more than the 512
  // available, so it is reported.
  uint32_t needed = file.type == 'B' ? std::max(file.start, file.length) : file.length;
  if (needed <= uint32_t{file.sectorCount} * sectorSize) return {};
  return "length " + std::to_string(needed) + " is more than its " + std::to_string(file.sectorCount) + " sectors hold";
}

std::vector<uint8_t> containerFileBytes(std::span<const uint8_t> bytes, const Container& container,
                                        const ZxFile& file) {
  std::span<const uint8_t> source = container.decoded.empty() ? bytes : std::span<const uint8_t>(container.decoded);
  std::vector<uint8_t> out(file.dataSize, 0);
  // Without this test the unsigned subtraction below would wrap for an offset past the end; such a
  // file stays all zeros.
  if (file.dataOffset < source.size()) {
    size_t available = std::min<size_t>(file.dataSize, source.size() - file.dataOffset);
    std::copy_n(source.begin() + file.dataOffset, available, out.begin());
  }
  return out;
}

std::string printableBytes(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a \x in the result always comes from an escaped byte.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
    }
  }
  return out;
}

bool isTrdosDisk(Format format) { return format == Format::trd || format == Format::fdi || format == Format::udi; }

bool keepsTapeFields(Format format) {
  return format == Format::tap || format == Format::tzx || format == Format::pzx || format == Format::dsk ||
         format == Format::mgt;
}

const char* formatName(Format format) {
  switch (format) {
    case Format::trd: return "trd";
    case Format::scl: return "scl";
    case Format::hobeta: return "hobeta";
    case Format::tap: return "tap";
    case Format::tzx: return "tzx";
    case Format::scr: return "scr";
    case Format::z80: return "z80";
    case Format::sna: return "sna";
    case Format::szx: return "szx";
    case Format::dsk: return "dsk";
    case Format::fdi: return "fdi";
    case Format::udi: return "udi";
    case Format::mgt: return "mgt";
    case Format::pzx: return "pzx";
    case Format::unknown: break;
  }
  return "unknown";
}
