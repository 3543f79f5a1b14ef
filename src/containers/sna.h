#pragma once
// SNA snapshots: a 27-byte register header and the 48K of RAM from 4000h; a 128K one goes on
// with PC, the last write to port 7FFDh, the TR-DOS paging byte and the banks not yet saved.
#include <cstdint>
#include <span>

#include "containers/container.h"

constexpr uint32_t sna48Bytes = 49179;

// The screen the machine shows: bank 5 (the RAM at 4000h), or bank 7 when a 128K
// snapshot's paging shows the shadow screen. A size of neither kind is damaged.
Container readSna(std::span<const uint8_t> bytes);
