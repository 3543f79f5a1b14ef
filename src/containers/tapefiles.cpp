/*
 * Turns a tape's blocks into files for its readers. addTapeFiles walks the blocks, joins a header
 * to the block after it and lists the others as headerless. setTapeFields then maps the header's
 * type and parameters to TR-DOS fields. Blocks are offsets into bytes and are not checked here, so
 * a reader must pass only blocks that lie within them.
 */
#include "containers/tapefiles.h"

#include <algorithm>

#include "zxformats/trdos.h"

namespace {

// Flag, 17 bytes of type, name, length and parameters, and the check byte.
constexpr uint32_t headerBlockSize = 19;
constexpr uint8_t headerFlag = 0;
constexpr uint16_t noAutostart = 32768;
constexpr uint32_t autostartMarkBytes = 4;  // 80h AAh and the line after a TR-DOS program

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool isHeader(std::span<const uint8_t> bytes, const TapeBlock& block) {
  // The size is tested first, so an empty block is never read.
  return block.size == headerBlockSize && bytes[block.offset] == headerFlag && bytes[block.offset + 1] <= 3;
}

// The check byte is the XOR of the bytes before it, so the whole block gives 0: 00, 03, 03
// matches.
bool checkByteMatches(std::span<const uint8_t> bytes, const TapeBlock& block) {
  uint8_t x = 0;
  for (uint32_t i = 0; i < block.size; ++i) x ^= bytes[block.offset + i];
  return x == 0;
}

uint16_t sectorsFor(uint32_t bytes) { return static_cast<uint16_t>((bytes + sectorSize - 1) / sectorSize); }

ZxFile headerlessFile(const TapeBlock& block) {
  ZxFile file;
  file.index = block.number;
  file.headerless = true;
  file.type = 'C';
  file.dataOffset = block.offset + 1;
  // Leaves out the flag and the check byte: a block of 19 gives 17, one of 0 or 1 gives none.
  file.dataSize = block.size >= 2 ? block.size - 2 : 0;
  file.length = static_cast<uint16_t>(std::min<uint32_t>(file.dataSize, 0xFFFF));
  file.sectorCount = sectorsFor(file.dataSize);
  return file;
}

}  // namespace

// dataSize must be set before the call, as the lengths and the sector count come from it.
void setTapeFields(ZxFile& file, uint8_t tapeType, uint16_t param1, uint16_t param2) {
  file.tapeType = tapeType;
  file.type = typeLetterOfTapeType(tapeType);
  file.tapeParam1 = param1;
  file.tapeParam2 = param2;
  if (tapeType == 0) {
    // For a program, start holds the whole length and length the part without variables: 100 bytes
    // with param2 80 give 100 and 80, while param2 200 is held to 100.
    file.start = static_cast<uint16_t>(std::min<uint32_t>(file.dataSize, 0xFFFF));
    file.length = std::min<uint16_t>(param2, file.start);
    bool autostart = param1 < noAutostart;
    // With an autostart line, 254 bytes need 258 and so two sectors; without one, a single sector.
    file.sectorCount = sectorsFor(file.dataSize + (autostart ? autostartMarkBytes : 0));
  } else {
    file.start = param1;
    file.length = static_cast<uint16_t>(std::min<uint32_t>(file.dataSize, 0xFFFF));
    file.sectorCount = sectorsFor(file.dataSize);
  }
}

uint8_t typeLetterOfTapeType(uint8_t tapeType) {
  switch (tapeType) {
    case 0: return 'B';
    case 1:
    case 2: return 'D';
    default: return 'C';
  }
}

void addTapeFiles(std::span<const uint8_t> bytes, const std::vector<TapeBlock>& blocks, Container& tape) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    const TapeBlock& block = blocks[i];
    if (block.size >= 2 && !checkByteMatches(bytes, block))
      tape.warnings.push_back("block " + std::to_string(block.number) + ": check byte does not match");
    if (!isHeader(bytes, block)) {
      tape.files.push_back(headerlessFile(block));
      continue;
    }
    const uint8_t* h = bytes.data() + block.offset + 1;
    // Such a header is kept as a headerless file, and a header after it is looked at afresh in the
    // next round.
    if (i + 1 == blocks.size() || isHeader(bytes, blocks[i + 1])) {
      tape.warnings.push_back("block " + std::to_string(block.number) + ": a header with no data after it");
      tape.files.push_back(headerlessFile(block));
      continue;
    }
    // Steps over the data block, so that the loop does not list it again; the file takes this
    // block's number, not the header's.
    const TapeBlock& data = blocks[++i];
    ZxFile file;
    file.index = data.number;
    file.nameBytes.assign(reinterpret_cast<const char*>(h + 1), 10);
    uint16_t declared = word(h + 11);
    file.dataOffset = data.offset + 1;
    file.dataSize = data.size >= 2 ? data.size - 2 : 0;
    // A mismatch is only warned of: the block's real size is kept, not the declared one.
    if (file.dataSize != declared)
      tape.warnings.push_back("block " + std::to_string(data.number) + ": " + std::to_string(file.dataSize) +
                              " bytes where its header says " + std::to_string(declared));
    setTapeFields(file, h[0], word(h + 13), word(h + 15));
    tape.files.push_back(file);
  }
}
