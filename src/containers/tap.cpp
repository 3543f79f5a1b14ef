/*
 * Splits a TAP into blocks for addTapeFiles to join into files, and builds TAPs from tape files or
 * from an already read tape. The block walk serves both the probe and the reader, so they agree on
 * what a whole tape is. All writing ends in appendTapBlock, which adds the length and check byte,
 * so callers pass bare payloads. A header block has to be appended directly before its data block,
 * since reading pairs them by position.
 */
#include "containers/tap.h"

#include <algorithm>
#include <string_view>

#include "containers/tapefiles.h"

namespace {

// The blocks of the tape; false, with where it stopped, when one runs past the end.
bool tapBlocks(std::span<const uint8_t> bytes, std::vector<TapeBlock>& blocks, std::string& problem) {
  size_t offset = 0;
  while (offset < bytes.size()) {
    // The two length bytes are checked before they are read, then the block they announce.
    if (offset + 2 > bytes.size()) {
      problem = "a block length is cut off at byte " + std::to_string(offset);
      return false;
    }
    uint32_t size = static_cast<uint32_t>(bytes[offset] | bytes[offset + 1] << 8);
    if (offset + 2 + size > bytes.size()) {
      problem = "block " + std::to_string(blocks.size()) + " of " + std::to_string(size) + " bytes runs past the end";
      return false;
    }
    // The offset points at the flag, past the length. A first block of 19 bytes is recorded at
    // offset 2, and the next length is read at 21.
    blocks.push_back({static_cast<int>(blocks.size()), static_cast<uint32_t>(offset + 2), size});
    offset += 2 + size;
  }
  return true;
}

}  // namespace

bool looksLikeTap(std::span<const uint8_t> bytes) {
  std::vector<TapeBlock> blocks;
  std::string problem;
  // No bytes at all would pass the walk, so they are ruled out here; readTap accepts them as a
  // tape without files.
  return !bytes.empty() && tapBlocks(bytes, blocks, problem);
}

Container readTap(std::span<const uint8_t> bytes) {
  Container tape;
  tape.format = Format::tap;
  std::vector<TapeBlock> blocks;
  // Blocks found before the break are dropped: a damaged tape lists no files.
  if (!tapBlocks(bytes, blocks, tape.problem)) {
    tape.result = ReadResult::damaged;
    return tape;
  }
  addTapeFiles(bytes, blocks, tape);
  tape.result = ReadResult::ok;
  return tape;
}

void appendTapBlock(std::vector<uint8_t>& tape, uint8_t flag, std::span<const uint8_t> payload) {
  // The length counts the flag and the check byte too, so a 17-byte header makes a block of 19.
  uint32_t size = static_cast<uint32_t>(payload.size() + 2);
  tape.push_back(static_cast<uint8_t>(size));
  tape.push_back(static_cast<uint8_t>(size >> 8));
  tape.push_back(flag);
  uint8_t check = flag;
  for (uint8_t b : payload) {
    tape.push_back(b);
    // The check byte is the XOR of flag and payload, which makes the XOR over the whole block
    // zero; checkByteMatches in tapefiles.cpp relies on that.
    check ^= b;
  }
  tape.push_back(check);
}

namespace {

// Appends a header block: the type, ten name bytes (blanks past the name), the data's
// length and the two parameters.
void appendHeaderBlock(std::vector<uint8_t>& tape, uint8_t type, std::string_view name, uint16_t length,
                       uint16_t param1, uint16_t param2) {
  uint8_t header[17];
  header[0] = type;
  // A name longer than ten bytes is cut, a shorter one padded.
  for (size_t i = 0; i < 10; ++i) header[1 + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
  uint16_t fields[3] = {length, param1, param2};
  for (int k = 0; k < 3; ++k) {
    header[11 + 2 * k] = static_cast<uint8_t>(fields[k]);
    header[12 + 2 * k] = static_cast<uint8_t>(fields[k] >> 8);
  }
  appendTapBlock(tape, 0x00, header);
}

}  // namespace

std::vector<uint8_t> tapOfTape(std::span<const uint8_t> bytes, const Container& tape) {
  std::vector<uint8_t> out;
  for (const ZxFile& f : tape.files) {
    // A block of no payload (at most a flag) carries nothing a loader could take.
    if (f.dataSize == 0 || f.dataOffset > bytes.size()) continue;
    std::span<const uint8_t> data = bytes.subspan(f.dataOffset, std::min<size_t>(f.dataSize, bytes.size() - f.dataOffset));
    // The length written is that of the data found on the tape, not the one its old header
    // declared, while both parameters are carried over.
    if (!f.headerless)
      appendHeaderBlock(out, f.tapeType, f.nameBytes, static_cast<uint16_t>(f.dataSize), f.tapeParam1, f.tapeParam2);
    // The flag sits one byte before the payload, because addTapeFiles sets dataOffset just past
    // it.
    appendTapBlock(out, bytes[f.dataOffset - 1], data);
  }
  return out;
}

TapeFile tapeFileOf(const SectorFile& file) {
  TapeFile tape;
  tape.name10.assign(reinterpret_cast<const char*>(file.header.name), 8);
  tape.name10 += "  ";
  size_t size = file.header.length;
  switch (file.header.type) {
    case 'B':
      // A disk program's start field holds its length with variables.
      size = file.header.start;
      tape.tapeType = 0;
      tape.param1 = diskAutostart(file);
      tape.param2 = file.header.length;
      break;
    case 'D':
      // Both kinds of array have the letter D on disk, so either comes out as type 1.
      tape.tapeType = 1;
      tape.param1 = 0;
      tape.param2 = 32768;
      break;
    default:
      tape.tapeType = 3;
      tape.param1 = file.header.start;
      tape.param2 = 32768;
      break;
  }
  // The header may claim more than the sectors hold, so the copy stops at their end.
  size = std::min(size, file.sectors.size());
  tape.data.assign(file.sectors.begin(), file.sectors.begin() + static_cast<std::ptrdiff_t>(size));
  return tape;
}

std::vector<uint8_t> writeTap(const std::vector<TapeFile>& files) {
  std::vector<uint8_t> tape;
  for (const TapeFile& f : files) {
    appendHeaderBlock(tape, f.tapeType, f.name10, static_cast<uint16_t>(f.data.size()), f.param1, f.param2);
    appendTapBlock(tape, 0xFF, f.data);
  }
  return tape;
}
