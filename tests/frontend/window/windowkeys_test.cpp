// The window's keys against the terminal front end's: for every key the program reads,
// the SDL event gives the BIOS pair that the terminal decoder makes of xterm's bytes
// for the same key stroke.
#include "frontend/window/windowkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/terminal/keydecoder.h"

namespace {

using frontend::WindowAction;

struct Case {
  const char* name;
  SDL_Keycode key;
  uint16_t modifiers;
  const char* typed;   // the text event SDL sends with the stroke, if any
  std::string xterm;   // what xterm sends for it (modifyOtherKeys on, Meta sends Esc)
};

// The keys of the key table in the README, and the control keys around them.
const Case cases[] = {
    {"Tab", SDLK_TAB, 0, "\t", "\t"},
    {"Up", SDLK_UP, 0, nullptr, "\x1b[A"},
    {"Down", SDLK_DOWN, 0, nullptr, "\x1b[B"},
    {"Left", SDLK_LEFT, 0, nullptr, "\x1b[D"},
    {"Right", SDLK_RIGHT, 0, nullptr, "\x1b[C"},
    {"Home", SDLK_HOME, 0, nullptr, "\x1b[H"},
    {"End", SDLK_END, 0, nullptr, "\x1b[F"},
    {"PgUp", SDLK_PAGEUP, 0, nullptr, "\x1b[5~"},
    {"PgDn", SDLK_PAGEDOWN, 0, nullptr, "\x1b[6~"},
    {"Ins", SDLK_INSERT, 0, nullptr, "\x1b[2~"},
    {"Del", SDLK_DELETE, 0, nullptr, "\x1b[3~"},
    {"Keypad Up, Num Lock off", SDLK_KP_8, 0, nullptr, "\x1b[A"},
    {"Enter", SDLK_RETURN, 0, "\r", "\r"},
    {"Keypad Enter", SDLK_KP_ENTER, 0, "\r", "\r"},
    {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, nullptr, "\x1b[27;5;13~"},
    {"Ctrl+J", SDLK_j, KMOD_LCTRL, nullptr, "\n"},
    {"Backspace", SDLK_BACKSPACE, 0, nullptr, "\x7f"},
    {"Space", SDLK_SPACE, 0, " ", " "},
    {"*", SDLK_8, KMOD_LSHIFT, "*", "*"},
    {"Keypad +", SDLK_KP_PLUS, KMOD_NUM, "+", "+"},
    {"-", SDLK_MINUS, 0, "-", "-"},
    {"Shifted letter", SDLK_a, KMOD_LSHIFT, "A", "A"},
    {"F1", SDLK_F1, 0, nullptr, "\x1bOP"},
    {"F3", SDLK_F3, 0, nullptr, "\x1bOR"},
    {"F10", SDLK_F10, 0, nullptr, "\x1b[21~"},
    {"Alt+F1", SDLK_F1, KMOD_LALT, nullptr, "\x1b[1;3P"},
    {"Alt+F2", SDLK_F2, KMOD_RALT, nullptr, "\x1b[1;3Q"},
    {"Alt+D", SDLK_d, KMOD_LALT, "d", "\x1b" "d"},
    {"Alt+X", SDLK_x, KMOD_LALT, "x", "\x1bx"},
    {"Ctrl+C", SDLK_c, KMOD_LCTRL, "c", "\x03"},
    {"Ctrl+A", SDLK_a, KMOD_RCTRL, nullptr, "\x01"},
};

struct Got {
  bool ctrlBreak = false;
  std::vector<platform::KeyPress> keys;
};

std::string describe(const Got& g) {
  std::string s = g.ctrlBreak ? "Ctrl+Break" : "";
  for (auto k : g.keys) s += " (" + std::to_string(k.character) + "," + std::to_string(k.scanCode) + ")";
  return s;
}

// What the window host does with the key event and the text event after it.
Got window(const Case& c) {
  Got g;
  frontend::WindowKey key = frontend::windowKey(c.key, c.modifiers);
  if (key.action == WindowAction::key) g.keys.push_back(key.press);
  if (key.action == WindowAction::ctrlBreak) g.ctrlBreak = true;
  if (c.typed != nullptr && !key.dropsText)
    for (auto k : frontend::typedKeys(c.typed)) g.keys.push_back(k);
  return g;
}

Got terminal(const std::string& bytes) {
  frontend::KeyDecoder decoder;
  std::vector<frontend::DecodedKey> out;
  for (unsigned char b : bytes) decoder.feed(b, out);
  if (decoder.pending()) decoder.timeout(out);
  Got g;
  for (auto& d : out) {
    if (d.ctrlBreak) g.ctrlBreak = true;
    else g.keys.push_back(d.press);
  }
  return g;
}

TEST(WindowKeys, GiveWhatTheTerminalFrontEndGivesForTheSameKey) {
  for (const Case& c : cases) {
    Got w = window(c), t = terminal(c.xterm);
    ASSERT_FALSE(t.keys.empty() && !t.ctrlBreak) << c.name << ": the terminal gives nothing";
    EXPECT_EQ(describe(w), describe(t)) << c.name;
  }
}

TEST(WindowKeys, EscEnterAndF1AreToldApartFromTheirModifiedFormsAtOnce) {
  // No timeout is involved: each stroke is one event.
  struct Pair {
    SDL_Keycode key;
    uint16_t modifiers;
    platform::KeyPress expected;
  } pairs[] = {
      {SDLK_ESCAPE, 0, {0x1B, 0x01}},  {SDLK_RETURN, 0, {0x0D, 0x1C}}, {SDLK_RETURN, KMOD_RCTRL, {0x0A, 0x1C}},
      {SDLK_F1, 0, {0, 0x3B}},         {SDLK_F1, KMOD_LALT, {0, 0x68}},
  };
  for (const Pair& p : pairs) {
    frontend::WindowKey k = frontend::windowKey(p.key, p.modifiers);
    ASSERT_EQ(k.action, WindowAction::key);
    EXPECT_EQ(k.press.character, p.expected.character);
    EXPECT_EQ(k.press.scanCode, p.expected.scanCode);
  }
}

TEST(WindowKeys, F11AndCtrlBreakNeverReachTheProgramAsKeys) {
  EXPECT_EQ(frontend::windowKey(SDLK_F11, 0).action, WindowAction::toggleFullScreen);
  EXPECT_EQ(frontend::windowKey(SDLK_F11, KMOD_LCTRL).action, WindowAction::toggleFullScreen);
  EXPECT_EQ(frontend::windowKey(SDLK_PAUSE, KMOD_LCTRL).action, WindowAction::ctrlBreak);
  EXPECT_EQ(frontend::windowKey(SDLK_SCROLLLOCK, KMOD_RCTRL).action, WindowAction::ctrlBreak);
}

TEST(WindowKeys, TypedTextIsCodePage437AndDropsWhatHasNoByte) {
  auto keys = frontend::typedKeys("a\xC3\xA9\xE2\x82\xAC\xE2\x98\xBA" "Z");  // a é € ☺ Z
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].character, 'a');
  EXPECT_EQ(keys[1].character, 0x82);  // é
  EXPECT_EQ(keys[2].character, 'Z');
}

}  // namespace
