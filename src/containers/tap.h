#pragma once
// TAP tapes: blocks of a 16-bit length and that many bytes (flag, payload, check byte).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/container.h"
#include "containers/diskfile.h"

// A block that runs past the end makes the tape damaged.
Container readTap(std::span<const uint8_t> bytes);
// True when the blocks' lengths lead exactly to the end of the bytes.
bool looksLikeTap(std::span<const uint8_t> bytes);

// One file to put on a tape: a header block of its 10-byte name and fields, then its data.
struct TapeFile {
  std::string name10;  // blank-padded to 10 bytes
  uint8_t tapeType = 3;
  uint16_t param1 = 0;
  uint16_t param2 = 32768;
  std::vector<uint8_t> data;
};
// A TR-DOS file as a tape file: a program keeps its autostart line and its length without
// variables, code its start address; the name is the 8 name bytes and two blanks.
TapeFile tapeFileOf(const SectorFile& file);
std::vector<uint8_t> writeTap(const std::vector<TapeFile>& files);
// The files of a TAP or TZX tape as a TAP: each header and data block again, with its flag,
// a headerless block as it was; check bytes made afresh, blocks without payload left out.
std::vector<uint8_t> tapOfTape(std::span<const uint8_t> bytes, const Container& tape);
// Appends one block of this flag and payload, with its length and check byte.
void appendTapBlock(std::vector<uint8_t>& tape, uint8_t flag, std::span<const uint8_t> payload);
