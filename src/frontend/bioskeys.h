#pragma once
// The BIOS (character, scan code) pairs of the keys a front end can deliver, and their
// names as key scripts spell them. An extended key has character 0.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace frontend::bios {

using platform::KeyPress;

constexpr KeyPress backspace{0x08, 0x0E};
constexpr KeyPress tab{0x09, 0x0F};
constexpr KeyPress ctrlEnter{0x0A, 0x1C};
constexpr KeyPress ctrlJ{0x0A, 0x24};
constexpr KeyPress enter{0x0D, 0x1C};
constexpr KeyPress esc{0x1B, 0x01};
constexpr KeyPress space{0x20, 0x39};
constexpr KeyPress home{0, 0x47};
constexpr KeyPress up{0, 0x48};
constexpr KeyPress pgUp{0, 0x49};
constexpr KeyPress left{0, 0x4B};
constexpr KeyPress right{0, 0x4D};
constexpr KeyPress end{0, 0x4F};
constexpr KeyPress down{0, 0x50};
constexpr KeyPress pgDn{0, 0x51};
constexpr KeyPress ins{0, 0x52};
constexpr KeyPress del{0, 0x53};

constexpr uint8_t scanF1 = 0x3B;     // F1..F10 are 3Bh..44h
constexpr uint8_t scanAltF1 = 0x68;  // Alt+F1..Alt+F10 are 68h..71h
constexpr KeyPress function(int n) { return {0, static_cast<uint8_t>(scanF1 + n - 1)}; }
constexpr KeyPress altFunction(int n) { return {0, static_cast<uint8_t>(scanAltF1 + n - 1)}; }

// Alt+A..Alt+Z: the scan code of the letter's key.
constexpr uint8_t altLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr KeyPress altLetter(char letter) {
  return {0, altLetterScans[(letter | 0x20) - 'a']};
}

// The key a name stands for ("Enter", "F7", "Alt+X", "Ctrl+Enter"), case-insensitive;
// nothing for an unknown name. Ctrl+Break is not a key and is not named here.
std::optional<KeyPress> namedKey(std::string_view name);

}  // namespace frontend::bios
