#pragma once
// Spectrum screens as containers of one file: a bare screen file, and the screen held in a
// Z80 snapshot (the page at 4000h, which is RAM bank 5: version 1, packed or not, and the
// pages of versions 2 and 3).
#include <cstdint>
#include <span>

#include "containers/container.h"

constexpr uint32_t screenBytes = 6912;

// A screen file: one file named as the panels name an added screen.
Container readScreenFile(std::span<const uint8_t> bytes);
// The snapshot's screen in decoded; damaged when its header or pages cannot be followed.
Container readZ80Screen(std::span<const uint8_t> bytes);
