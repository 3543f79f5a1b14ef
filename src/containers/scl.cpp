/*
 * Reads SCL archives into a Container and writes them from sector files. Both readers share
 * readSclHeaders, which walks the headers and adds up sector counts to find each file's data, as
 * no header stores a position. It compares the check value only when it was given the whole
 * archive. writeScl lays out the same order, and both sides take the sum from sclCheckValue.
 */
#include "containers/scl.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "zxformats/trdos.h"

namespace {

constexpr std::string_view signature = "SINCLAIR";
constexpr size_t headerSize = 14;
constexpr size_t countOffset = 8;
constexpr size_t firstHeader = 9;
constexpr size_t checkSize = 4;

}  // namespace

bool looksLikeScl(std::span<const uint8_t> bytes) {
  return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

uint32_t sclCheckValue(std::span<const uint8_t> bytesBeforeIt) {
  uint32_t sum = 0;
  for (uint8_t b : bytesBeforeIt) sum += b;
  return sum;
}

// Passing the real size as fileSize is what turns on the comparison of the check value.
Container readScl(std::span<const uint8_t> bytes) { return readSclHeaders(bytes, bytes.size()); }

Container readSclHeaders(std::span<const uint8_t> bytes, uint64_t fileSize) {
  Container scl;
  scl.format = Format::scl;
  if (!looksLikeScl(bytes)) {
    scl.result = ReadResult::unknown;
    scl.problem = "no SINCLAIR signature";
    return scl;
  }
  // The signature fills bytes 0 to 7, so a file of exactly 8 bytes passes the first test and has
  // no count.
  if (bytes.size() <= countOffset) {
    scl.result = ReadResult::damaged;
    scl.problem = "the file count is missing";
    return scl;
  }
  size_t count = bytes[countOffset];
  // Where the first file's sectors start: with 2 files, 9 + 2 * 14 = 37.
  size_t offset = firstHeader + count * headerSize;
  if (offset > bytes.size()) {
    scl.result = ReadResult::damaged;
    scl.problem = "the headers of " + std::to_string(count) + " files run past the end";
    return scl;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* h = bytes.data() + firstHeader + i * headerSize;
    ZxFile file;
    file.index = static_cast<int>(i);
    file.nameBytes.assign(reinterpret_cast<const char*>(h), 8);
    file.type = h[8];
    file.start = static_cast<uint16_t>(h[9] | h[10] << 8);
    file.length = static_cast<uint16_t>(h[11] | h[12] << 8);
    file.sectorCount = h[13];
    file.dataOffset = static_cast<uint32_t>(offset);
    file.dataSize = file.sectorCount * sectorSize;
    // The next file starts where this one's sectors end, whatever its length field says; a length
    // that does not fit is only warned of.
    offset += file.dataSize;
    if (std::string problem = lengthPastSectors(file); !problem.empty())
      scl.warnings.push_back("file " + std::to_string(i) + ": " + problem);
    scl.files.push_back(file);
  }
  // Measured against fileSize, since bytes may end after the headers. It also keeps the four check
  // bytes read below within a whole archive.
  if (offset + checkSize > fileSize) {
    scl.result = ReadResult::damaged;
    scl.problem = "the files' sectors run past the end (" + std::to_string(offset + checkSize) + " bytes needed, " +
                  std::to_string(fileSize) + " there)";
    return scl;
  }
  scl.fileCount = static_cast<uint8_t>(count);
  scl.result = ReadResult::ok;
  if (bytes.size() >= fileSize) {
    const uint8_t* stored = bytes.data() + offset;
    // The top byte is widened to unsigned first: shifted as an int, a value of 80h or more would
    // reach the sign bit.
    uint32_t kept = static_cast<uint32_t>(stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t(stored[3]) << 24);
    uint32_t sum = sclCheckValue(bytes.first(offset));
    scl.checkValueBad = kept != sum;
    if (kept != sum)
      scl.warnings.push_back("check value " + std::to_string(kept) + " does not match the sum " + std::to_string(sum));
    if (offset + checkSize < bytes.size())
      scl.warnings.push_back(std::to_string(bytes.size() - offset - checkSize) + " bytes after the check value");
  }
  if (count > maxFiles) scl.warnings.push_back("more than 128 files");
  return scl;
}

std::vector<uint8_t> writeScl(const std::vector<SectorFile>& files) {
  std::vector<uint8_t> out(signature.begin(), signature.end());
  out.push_back(static_cast<uint8_t>(files.size()));
  // The header is copied as it lies in memory, so it must be 13 bytes: with the sector count it
  // makes the 14 that readSclHeaders steps by.
  for (const SectorFile& f : files) {
    const auto* h = reinterpret_cast<const uint8_t*>(&f.header);
    out.insert(out.end(), h, h + sizeof f.header);
    out.push_back(f.sectorCount);
  }
  for (const SectorFile& f : files) {
    // Each file gets exactly its sectorCount sectors, cut or filled with zeros, because the reader
    // finds the next file by that count.
    size_t wanted = size_t{f.sectorCount} * sectorSize;
    size_t kept = std::min(wanted, f.sectors.size());
    out.insert(out.end(), f.sectors.begin(), f.sectors.begin() + static_cast<std::ptrdiff_t>(kept));
    out.resize(out.size() + wanted - kept, 0);
  }
  // Taken before the four bytes are added, as the sum does not cover itself; the lowest byte goes
  // first.
  uint32_t sum = sclCheckValue(out);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return out;
}
