/*
 * Turns a script into one flat list of key presses, read from left to right. Blanks are skipped, a
 * quote starts text that gives one key per character, and anything else up to the next blank must
 * name a single key. The first error ends the parse but leaves the earlier keys in the result, so
 * error decides whether they count.
 */
#include "frontend/headless/keyscript.h"

#include <optional>

#include "frontend/bioskeys.h"
#include "frontend/terminal/keydecoder.h"

namespace frontend {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Setting bit 20h folds the case of letters; digits, + and = have it set already.
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// "0xNN": one or two hex digits.
std::optional<uint8_t> hexByte(std::string_view text) {
  // At most two digits keep the value within a byte: 0xFF gives 15 * 16 + 15 = 255.
  if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] | 0x20) != 'x') return std::nullopt;
  int value = 0;
  for (char c : text.substr(2)) {
    int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

std::optional<ScriptKey> namedScriptKey(std::string_view word) {
  // Tried first because namedKey does not know it; the flag, not the pair of zeros, carries the
  // meaning.
  if (equalsIgnoringCase(word, "Ctrl+Break")) return ScriptKey{true, {0, 0}};
  if (auto press = bios::namedKey(word)) return ScriptKey{false, *press};
  // substr clamps at the end of a short word, so no length check is needed. key=0x41 gives {41h,
  // 0} and scan=0x3B gives {0, 3Bh}, the same pair as F1.
  if (equalsIgnoringCase(word.substr(0, 4), "key=")) {
    // A character; 0 would read as the start of an extended key.
    if (auto code = hexByte(word.substr(4)); code && *code != 0) return ScriptKey{false, {*code, 0}};
  } else if (equalsIgnoringCase(word.substr(0, 5), "scan=")) {
    if (auto code = hexByte(word.substr(5))) return ScriptKey{false, {0, *code}};
  }
  return std::nullopt;
}

// Quoted text goes through the terminal's decoder, so that UTF-8 is typed as code
// page 437 exactly as it would be in a terminal.
bool typeText(std::string_view text, std::vector<ScriptKey>& keys) {
  KeyDecoder decoder;
  std::vector<DecodedKey> decoded;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) return false;  // control keys have names
    // A byte may add no key because its character is still incomplete, so the count is compared
    // only when the decoder has nothing pending.
    size_t before = decoded.size();
    decoder.feed(byte, decoded);
    if (!decoder.pending() && decoded.size() == before) return false;  // not in code page 437
  }
  if (decoder.pending()) return false;
  // Reached only when the whole text was accepted, so refused text adds no keys at all.
  for (const DecodedKey& key : decoded) keys.push_back({key.ctrlBreak, key.press});
  return true;
}

}  // namespace

KeyScript parseKeyScript(std::string_view script) {
  KeyScript result;
  size_t i = 0;
  while (i < script.size()) {
    if (blank(script[i])) {
      ++i;
      continue;
    }
    if (script[i] == '"') {
      // There is no escape for a quote inside the text; key=0x22 types one.
      size_t close = script.find('"', i + 1);
      if (close == std::string_view::npos) {
        result.error = "unterminated quoted text in the key script";
        return result;
      }
      std::string_view text = script.substr(i + 1, close - i - 1);
      if (!typeText(text, result.keys)) {
        result.error = "quoted text holds characters that cannot be typed: \"" + std::string(text) + "\"";
        return result;
      }
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < script.size() && !blank(script[end])) ++end;
    std::string_view word = script.substr(i, end - i);
    auto key = namedScriptKey(word);
    if (!key) {
      result.error = "unknown key name in the key script: " + std::string(word);
      return result;
    }
    result.keys.push_back(*key);
    i = end;
  }
  return result;
}

}  // namespace frontend
