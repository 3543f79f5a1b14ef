#pragma once
// PZX tapes: blocks of a four-letter tag, a 32-bit length and that many bytes, the first a
// PZXT header (major and minor version, then the tape's texts). DATA blocks hold the bits a
// loader reads, after their pulse tables: with whole bytes, a TAP block's flag, payload and
// check byte; pulses, pauses and stops are stepped over, browse points kept as notes.
#include <cstdint>
#include <span>

#include "containers/container.h"

bool looksLikePzx(std::span<const uint8_t> bytes);
// A major version other than 1 is unknown; a block past the end, or a DATA block whose
// tables and bits do not fit it, is damaged.
Container readPzx(std::span<const uint8_t> bytes);
