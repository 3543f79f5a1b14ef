#pragma once
// TZX tapes: a signature and version, then blocks of many kinds. The data blocks (10h
// standard, 11h turbo, 14h pure data) hold the files; every other block is stepped over by
// its length, in file order: loops are not repeated and jumps not followed, so no block is
// lost or counted twice. Text and archive-info blocks are kept as notes.
#include <cstdint>
#include <span>

#include "containers/container.h"

bool looksLikeTzx(std::span<const uint8_t> bytes);
// A block that runs past the end, or whose inner counts do not fit its length, makes the
// tape damaged.
Container readTzx(std::span<const uint8_t> bytes);
