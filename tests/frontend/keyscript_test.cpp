/*
 * Checks the parser that turns a key script into key presses with BIOS codes. Each script's result
 * is flattened into plain Key values, so a whole list can be compared at once, and bad scripts are
 * matched against their exact error text.
 */
#include "frontend/headless/keyscript.h"

#include <gtest/gtest.h>

namespace {

// A flat copy of a parsed key, with the equality and printing that the vector comparisons need.
struct Key {
  bool ctrlBreak;
  uint8_t character;
  uint8_t scan;
  bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Key& k) {
  // The codes are cast to int because a stream would write a uint8_t as a character.
  return os << (k.ctrlBreak ? "Break" : "") << "(" << int(k.character) << "," << int(k.scan) << ")";
}

std::vector<Key> keysOf(const frontend::KeyScript& script) {
  std::vector<Key> keys;
  for (const auto& k : script.keys) keys.push_back({k.ctrlBreak, k.press.character, k.press.scanCode});
  return keys;
}

TEST(KeyScript, NamesAndTheirBiosCodes) {
  struct Case {
    const char* script;
    // Cursor and function keys have character 0 and are told apart by scan code. Quoted text gives
    // characters with scan code 0, so a quoted space is (32,0) while the key named Space is
    // (32,57). A closing quote also ends its item, so F5 may follow without a space.
    std::vector<Key> keys;
  } cases[] = {
      {"Enter Esc Tab Space Backspace",
       {{false, 0x0D, 0x1C}, {false, 0x1B, 0x01}, {false, 0x09, 0x0F}, {false, 0x20, 0x39}, {false, 0x08, 0x0E}}},
      {"Up Down Left Right Home End PgUp PgDn Ins Del",
       {{false, 0, 0x48}, {false, 0, 0x50}, {false, 0, 0x4B}, {false, 0, 0x4D}, {false, 0, 0x47},
        {false, 0, 0x4F}, {false, 0, 0x49}, {false, 0, 0x51}, {false, 0, 0x52}, {false, 0, 0x53}}},
      {"F1 F2 F9 F10 Alt+F1 Alt+F2", {{false, 0, 0x3B}, {false, 0, 0x3C}, {false, 0, 0x43}, {false, 0, 0x44},
                                      {false, 0, 0x68}, {false, 0, 0x69}}},
      {"Alt+A Alt+D Alt+X alt+z", {{false, 0, 0x1E}, {false, 0, 0x20}, {false, 0, 0x2D}, {false, 0, 0x2C}}},
      {"Ctrl+Enter Ctrl+Break", {{false, 0x0A, 0x1C}, {true, 0, 0}}},
      {"key=0x2A scan=0x3b key=0xFF", {{false, 0x2A, 0}, {false, 0, 0x3B}, {false, 0xFF, 0}}},
      {"\"a b\"F5", {{false, 'a', 0}, {false, ' ', 0}, {false, 'b', 0}, {false, 0, 0x3F}}},
      {"\"\xC3\xA9\"", {{false, 0x82, 0}}},  // UTF-8 typed as code page 437
      {"  \n\tenter  ", {{false, 0x0D, 0x1C}}},
      {"", {}},
      {"\"\"", {}},
  };
  for (const auto& c : cases) {
    frontend::KeyScript script = frontend::parseKeyScript(c.script);
    // An empty script is valid and gives no keys, so error has to be checked apart from the list.
    EXPECT_EQ(script.error, "") << c.script;
    EXPECT_EQ(keysOf(script), c.keys) << c.script;
  }
}

TEST(KeyScript, BadScriptsSayWhatIsWrong) {
  struct Case {
    const char* script;
    // The message repeats the whole offending item, not just the bad digit or letter. A quoted
    // text is valid UTF-8 and still refused when a character, such as the euro sign, has no code
    // in code page 437.
    const char* error;
  } cases[] = {
      {"Enter Foo", "unknown key name in the key script: Foo"},
      {"F11", "unknown key name in the key script: F11"},
      {"key=0x00", "unknown key name in the key script: key=0x00"},
      {"key=0x1G", "unknown key name in the key script: key=0x1G"},
      {"scan=0x123", "unknown key name in the key script: scan=0x123"},
      {"Alt+1", "unknown key name in the key script: Alt+1"},
      {"\"abc", "unterminated quoted text in the key script"},
      {"\"\xE2\x82\xAC\"", "quoted text holds characters that cannot be typed: \"\xE2\x82\xAC\""},
  };
  for (const auto& c : cases) EXPECT_EQ(frontend::parseKeyScript(c.script).error, c.error) << c.script;
}

}  // namespace
