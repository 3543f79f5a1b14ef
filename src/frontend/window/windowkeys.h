#pragma once
// SDL key events to BIOS keys, giving what the terminal front end gives for the same
// keys. Printable characters come from SDL's text events; a key event that makes one
// of them mean something else (Alt+letter, Ctrl+letter) says so, and the text event
// that follows it is dropped.
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace frontend {

enum class WindowAction : uint8_t { none, key, ctrlBreak, toggleFullScreen };

struct WindowKey {
  WindowAction action = WindowAction::none;
  platform::KeyPress press{0, 0};
  bool dropsText = false;  // the text event of this key stroke is not typed
};

WindowKey windowKey(SDL_Keycode key, uint16_t modifiers);

// The code page 437 characters of an SDL text event (UTF-8); characters that have no
// code page 437 byte are left out.
std::vector<platform::KeyPress> typedKeys(std::string_view utf8);

}  // namespace frontend
