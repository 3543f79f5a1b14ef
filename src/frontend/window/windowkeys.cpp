#include "frontend/window/windowkeys.h"

#include <optional>

#include "frontend/bioskeys.h"
#include "frontend/cp437.h"

namespace frontend {

namespace {

using platform::KeyPress;

struct PlainKey {
  SDL_Keycode key;
  KeyPress press;
};

// Keys that mean the same with or without Shift; Ctrl or Alt with them is no BIOS key
// the program reads.
constexpr PlainKey plainKeys[] = {
    {SDLK_UP, bios::up},         {SDLK_DOWN, bios::down},       {SDLK_LEFT, bios::left},
    {SDLK_RIGHT, bios::right},   {SDLK_HOME, bios::home},       {SDLK_END, bios::end},
    {SDLK_PAGEUP, bios::pgUp},   {SDLK_PAGEDOWN, bios::pgDn},   {SDLK_INSERT, bios::ins},
    {SDLK_DELETE, bios::del},
};

// The keypad's cursor keys, when Num Lock is off (with it on they type digits).
constexpr PlainKey keypadKeys[] = {
    {SDLK_KP_8, bios::up},     {SDLK_KP_2, bios::down}, {SDLK_KP_4, bios::left},
    {SDLK_KP_6, bios::right},  {SDLK_KP_7, bios::home}, {SDLK_KP_1, bios::end},
    {SDLK_KP_9, bios::pgUp},   {SDLK_KP_3, bios::pgDn}, {SDLK_KP_0, bios::ins},
    {SDLK_KP_PERIOD, bios::del},
};

WindowKey key(KeyPress press, bool dropsText = false) { return {WindowAction::key, press, dropsText}; }

// Ctrl+letter as a terminal in raw mode delivers it.
WindowKey ctrlLetter(char letter) {
  switch (letter) {
    case 'c': return {WindowAction::ctrlBreak, {0, 0}, true};
    case 'h': return key(bios::backspace, true);
    case 'i': return key(bios::tab, true);
    case 'j': return key(bios::ctrlJ, true);
    case 'm': return key(bios::enter, true);
    default: return key({static_cast<uint8_t>(letter & 0x1F), 0}, true);
  }
}

}  // namespace

WindowKey windowKey(SDL_Keycode code, uint16_t modifiers) {
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // AltGr (Mode) types the characters of the layout: that is text, not Alt.
  bool alt = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_MODE) == 0;
  if (code == SDLK_F11) return {WindowAction::toggleFullScreen, {0, 0}, false};
  if (ctrl && (code == SDLK_PAUSE || code == SDLK_SCROLLLOCK)) return {WindowAction::ctrlBreak, {0, 0}, false};
  if (ctrl && alt) return {WindowAction::none, {0, 0}, true};
  if (code >= SDLK_F1 && code <= SDLK_F10) {
    int n = static_cast<int>(code - SDLK_F1) + 1;
    if (ctrl) return {};
    return key(alt ? bios::altFunction(n) : bios::function(n));
  }
  if (code >= SDLK_a && code <= SDLK_z) {
    char letter = static_cast<char>(code);
    if (ctrl) return ctrlLetter(letter);
    if (alt) return key(bios::altLetter(letter), true);
    return {};
  }
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (alt) return {};
      return key(ctrl ? bios::ctrlEnter : bios::enter);
    case SDLK_ESCAPE: return ctrl ? WindowKey{} : key(bios::esc);
    case SDLK_TAB: return alt ? WindowKey{} : key(bios::tab);
    case SDLK_BACKSPACE: return alt ? WindowKey{} : key(bios::backspace);
    default: break;
  }
  const PlainKey* found = nullptr;
  for (const PlainKey& k : plainKeys)
    if (k.key == code) found = &k;
  if ((modifiers & KMOD_NUM) == 0)
    for (const PlainKey& k : keypadKeys)
      if (k.key == code) found = &k;
  if (found != nullptr) {
    if (ctrl || alt) return {};
    return key(found->press);
  }
  // Anything else with Ctrl or Alt held types nothing.
  if (ctrl || alt) return {WindowAction::none, {0, 0}, true};
  return {};
}

std::vector<platform::KeyPress> typedKeys(std::string_view utf8) {
  std::vector<platform::KeyPress> keys;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x7F >> more);
    ++i;
    for (int k = 0; k < more && i < utf8.size(); ++k, ++i) c = (c << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    int code = cp437FromTypedUnicode(c);
    if (code >= 0) keys.push_back({static_cast<uint8_t>(code), 0});
  }
  return keys;
}

}  // namespace frontend
