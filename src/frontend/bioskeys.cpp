/*
 * Lowers the ASCII letters of a name, then tries the table, the F and Alt+F number forms and
 * Alt+letter in turn; the first form that fits gives the key.
 */
#include "frontend/bioskeys.h"

#include <string>

namespace frontend::bios {

namespace {

struct Named {
  std::string_view name;
  KeyPress press;
};

constexpr Named namedKeys[] = {
    {"enter", enter}, {"esc", esc},       {"tab", tab},     {"space", space}, {"backspace", backspace},
    {"up", up},       {"down", down},     {"left", left},   {"right", right}, {"home", home},
    {"end", end},     {"pgup", pgUp},     {"pgdn", pgDn},   {"ins", ins},     {"del", del},
    {"ctrl+enter", ctrlEnter},
};

// Parses "<prefix>N" with N in 1..10.
std::optional<int> functionNumber(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  // The one two-digit number taken, so "f0", "f01" and "f11" come back empty.
  if (digits == "10") return 10;
  if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') return digits[0] - '0';
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> namedKey(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  for (const Named& key : namedKeys)
    if (key.name == lower) return key.press;
  if (auto n = functionNumber(lower, "f")) return function(*n);
  if (auto n = functionNumber(lower, "alt+f")) return altFunction(*n);
  // "alt+f" gets here as a letter because functionNumber found no digits after its prefix;
  // "alt+f4" was already taken above as a function key.
  if (lower.size() == 5 && lower.substr(0, 4) == "alt+" && lower[4] >= 'a' && lower[4] <= 'z')
    return altLetter(lower[4]);
  return std::nullopt;
}

}  // namespace frontend::bios
