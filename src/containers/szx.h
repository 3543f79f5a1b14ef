#pragma once
// SZX snapshots: an 8-byte header (ZXST, major and minor version, machine, flags), then
// chunks of a four-letter id, a 32-bit length and that many bytes. SPCR holds the port
// 7FFDh value; each RAMP a 16K RAM page, stored as it is or zlib-compressed.
#include <cstdint>
#include <span>

#include "containers/container.h"

bool looksLikeSzx(std::span<const uint8_t> bytes);
// The screen the machine shows: RAM page 5, or page 7 when a 128K machine's paging shows the
// shadow screen. A major version other than 1 is unknown; a chunk past the end, or a page
// that does not unpack to 16K, is damaged.
Container readSzx(std::span<const uint8_t> bytes);
