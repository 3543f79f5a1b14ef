#pragma once
// The files of a tape: its data blocks (flag byte, payload, check byte), a header block
// joined to the data block after it, every other data block a headerless file of its own.
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"

struct TapeBlock {
  int number = 0;       // the block's place on the tape, counting every block
  uint32_t offset = 0;  // of the flag byte in the container
  uint32_t size = 0;    // flag, payload and check byte
};

// Appends the files of these data blocks, in tape order, to tape.files.
void addTapeFiles(std::span<const uint8_t> bytes, const std::vector<TapeBlock>& blocks, Container& tape);

// A file's tape header fields, and from them and its dataSize the TR-DOS fields a disk would
// give it: a program's start field holds its length with variables, its length field the
// program alone, and its sectors make room for the autostart line after the data.
void setTapeFields(ZxFile& file, uint8_t tapeType, uint16_t param1, uint16_t param2);

// The TR-DOS type letter of a tape header type (program, number array, character array, bytes).
uint8_t typeLetterOfTapeType(uint8_t tapeType);
