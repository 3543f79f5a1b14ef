#pragma once
// Spectrum screens as containers of one file: a bare screen file (one saved by +3DOS keeps
// its 128-byte header before the screen), and the screen a Z80 snapshot's machine shows: the
// page at 4000h on a 48K machine (version 1, packed or not, and the pages of versions 2 and
// 3), on a 128K machine RAM bank 5, or bank 7 when its paging shows the shadow screen.
#include <cstdint>
#include <span>

#include "containers/container.h"

constexpr uint32_t screenBytes = 6912;
constexpr uint32_t snapshotPageBytes = 16384;
// The port 7FFDh bit that shows RAM bank 7 in place of bank 5.
constexpr uint8_t shadowScreenBit = 0x08;

// A snapshot container of format whose one file, Screen$, is the screen at offset in its
// bytes, or, when decoded is not empty, the first screenBytes of decoded.
Container snapshotScreen(Format format, uint32_t offset, std::vector<uint8_t> decoded);

// A screen file: one file named as the panels name an added screen.
Container readScreenFile(std::span<const uint8_t> bytes);
// The snapshot's screen in decoded; damaged when its header or pages cannot be followed.
Container readZ80Screen(std::span<const uint8_t> bytes);
