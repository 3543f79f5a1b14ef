#include "frontend/terminal/keydecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frontend::DecodedKey;
using frontend::KeyDecoder;

struct Key {
  bool ctrlBreak;
  uint8_t character;
  uint8_t scan;
  bool suspend = false;
  bool operator==(const Key&) const = default;
};
Key ext(uint8_t scan) { return {false, 0, scan}; }
Key chr(uint8_t c) { return {false, c, 0}; }
Key chr(uint8_t c, uint8_t scan) { return {false, c, scan}; }
const Key ctrlBreak{true, 0, 0};
const Key suspend{false, 0, 0, true};

std::ostream& operator<<(std::ostream& os, const Key& k) {
  if (k.ctrlBreak) return os << "Ctrl+Break";
  if (k.suspend) return os << "Ctrl+Z";
  return os << "(" << int(k.character) << "," << int(k.scan) << ")";
}

std::string printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B) s += "ESC";
    else if (c < 0x20 || c >= 0x7F) s += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else s.push_back(static_cast<char>(c));
  }
  return s;
}

enum class End { complete, afterTimeout };

struct Case {
  std::string bytes;
  std::vector<Key> keys;
  End end = End::complete;
};

std::vector<Key> decode(const std::string& bytes, End end, bool& pendingAfterBytes) {
  KeyDecoder decoder;
  std::vector<DecodedKey> out;
  for (unsigned char c : bytes) decoder.feed(c, out);
  pendingAfterBytes = decoder.pending();
  if (end == End::afterTimeout) decoder.timeout(out);
  std::vector<Key> keys;
  for (const DecodedKey& d : out) keys.push_back({d.ctrlBreak, d.press.character, d.press.scanCode, d.suspend});
  return keys;
}

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    bool pending = false;
    EXPECT_EQ(decode(c.bytes, c.end, pending), c.keys) << printable(c.bytes);
    // A complete sequence must not wait for the timeout; one that needs it must.
    EXPECT_EQ(pending, c.end == End::afterTimeout) << printable(c.bytes);
  }
}

TEST(KeyDecoder, XtermSequences) {
  check({
      {"\x1bOP", {ext(0x3B)}},       {"\x1bOQ", {ext(0x3C)}},       {"\x1bOR", {ext(0x3D)}},
      {"\x1bOS", {ext(0x3E)}},       {"\x1b[15~", {ext(0x3F)}},     {"\x1b[17~", {ext(0x40)}},
      {"\x1b[18~", {ext(0x41)}},     {"\x1b[19~", {ext(0x42)}},     {"\x1b[20~", {ext(0x43)}},
      {"\x1b[21~", {ext(0x44)}},
      {"\x1b[1;3P", {ext(0x68)}},    {"\x1b[1;3Q", {ext(0x69)}},    // Alt+F1, Alt+F2
      {"\x1b\x1bOP", {ext(0x68)}},   {"\x1b\x1bOQ", {ext(0x69)}},   // Esc-prefixed F1, F2
      {"\x1b[A", {ext(0x48)}},       {"\x1b[B", {ext(0x50)}},       {"\x1b[C", {ext(0x4D)}},
      {"\x1b[D", {ext(0x4B)}},       {"\x1bOA", {ext(0x48)}},       {"\x1bOB", {ext(0x50)}},
      {"\x1bOC", {ext(0x4D)}},       {"\x1bOD", {ext(0x4B)}},       // application mode
      {"\x1b[1;2A", {ext(0x48)}},    // Shift changes nothing on a cursor key
      {"\x1b[H", {ext(0x47)}},       {"\x1bOH", {ext(0x47)}},       {"\x1b[F", {ext(0x4F)}},
      {"\x1bOF", {ext(0x4F)}},       {"\x1b[2~", {ext(0x52)}},      {"\x1b[3~", {ext(0x53)}},
      {"\x1b[5~", {ext(0x49)}},      {"\x1b[6~", {ext(0x51)}},
      {"\x1b[13;5u", {chr(0x0A, 0x1C)}},      // Ctrl+Enter, CSI u
      {"\x1b[27;5;13~", {chr(0x0A, 0x1C)}},   // Ctrl+Enter, modifyOtherKeys
      {"\x1b[13u", {chr(0x0D, 0x1C)}},
      {"\x1b[99;5u", {ctrlBreak}},          // Ctrl+C where the terminal reports it as CSI u
      {"\x1b[122;5u", {suspend}},           // Ctrl+Z, the same way
      {"\x1b[106;5u", {chr(0x0A, 0x24)}},   // Ctrl+J
  });
}

TEST(KeyDecoder, LinuxConsoleVt220AndRxvtSequences) {
  check({
      {"\x1b[[A", {ext(0x3B)}}, {"\x1b[[B", {ext(0x3C)}}, {"\x1b[[C", {ext(0x3D)}},
      {"\x1b[[D", {ext(0x3E)}}, {"\x1b[[E", {ext(0x3F)}},
      {"\x1b\x1b[[A", {ext(0x68)}}, {"\x1b\x1b[[B", {ext(0x69)}},  // Esc-prefixed F1, F2
      {"\x1b[11~", {ext(0x3B)}}, {"\x1b[12~", {ext(0x3C)}}, {"\x1b[13~", {ext(0x3D)}}, {"\x1b[14~", {ext(0x3E)}},
      {"\x1b[11;3~", {ext(0x68)}},
      {"\x1b[1~", {ext(0x47)}}, {"\x1b[4~", {ext(0x4F)}}, {"\x1b[7~", {ext(0x47)}}, {"\x1b[8~", {ext(0x4F)}},
      {"\x1bO3P", {ext(0x68)}},
  });
}

TEST(KeyDecoder, PlainBytes) {
  check({
      {"\r", {chr(0x0D, 0x1C)}},      {"\t", {chr(0x09, 0x0F)}},      {"\x7f", {chr(0x08, 0x0E)}},
      {"\x08", {chr(0x08, 0x0E)}},    {"\n", {chr(0x0A, 0x24)}},      {"\x03", {ctrlBreak}},
      {"\x1a", {suspend}},  // Ctrl+Z stops the job, as in cooked mode
      {" *+-", {chr(' '), chr('*'), chr('+'), chr('-')}},
      {"aZ9~", {chr('a'), chr('Z'), chr('9'), chr('~')}},
      {"\x01", {chr(0x01)}},  // Ctrl+A gives its control character, as the BIOS does
      {std::string(1, '\0'), {}},
  });
}

TEST(KeyDecoder, AltLetters) {
  check({
      {"\x1b" "d", {ext(0x20)}}, {"\x1b" "D", {ext(0x20)}}, {"\x1bx", {ext(0x2D)}},
      {"\x1b" "a", {ext(0x1E)}}, {"\x1bq", {ext(0x10)}}, {"\x1bm", {ext(0x32)}}, {"\x1bz", {ext(0x2C)}},
      {"\x1b[100;3u", {ext(0x20)}},  // Alt+D as CSI u
      {"\x1bO", {ext(0x18)}, End::afterTimeout},  // Alt+Shift+O is ESC O on its own
  });
}

TEST(KeyDecoder, EveryAltLetterHasItsBiosScanCode) {
  const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  std::vector<Case> cases;
  for (int i = 0; i < 26; ++i) {
    cases.push_back({std::string("\x1b") + static_cast<char>('a' + i), {ext(scans[i])}});
    // ESC O opens a sequence: on its own it is Alt+O once the timeout tells.
    cases.push_back({std::string("\x1b") + static_cast<char>('A' + i), {ext(scans[i])},
                     i == 'O' - 'A' ? End::afterTimeout : End::complete});
  }
  check(cases);
}

TEST(KeyDecoder, EscapeKey) {
  check({
      {"\x1b", {chr(0x1B, 0x01)}, End::afterTimeout},
      {"\x1b\x1b", {chr(0x1B, 0x01), chr(0x1B, 0x01)}, End::afterTimeout},
      {"\x1b\r", {chr(0x1B, 0x01), chr(0x0D, 0x1C)}},  // Esc, then Enter at once
      {"\x1b\x03", {chr(0x1B, 0x01), ctrlBreak}},
      {"\x1b[27u", {chr(0x1B, 0x01)}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  check({
      {"\x1b[99~a", {chr('a')}},
      {"\x1b[1;5A", {}},                // Ctrl+Up: no key here
      {"\x1b[?1;2c", {}},               // a device attributes report
      {"\x1b[200~x\x1b[201~", {chr('x')}},
      {"\x1b[<0;10;5M", {}},            // a mouse report
      {"\x1b[" + std::string(40, '1') + "~b", {chr('b')}},
      {"\x1b[1 q", {}},                 // intermediate byte
      {"\x1b[[Z", {}},
      {"\x1b[", {}, End::afterTimeout},
      {"\x1b[1;", {}, End::afterTimeout},
      {"\x1b[1\x03", {ctrlBreak}},      // a control byte cuts the sequence short and counts
      {"\x1b[5;9u", {}},                // Super held
  });
}

TEST(KeyDecoder, Utf8CharactersInCodePage437) {
  check({
      {"\xC3\xA9", {chr(0x82)}},          // é
      {"\xE2\x96\x91", {chr(0xB0)}},      // ░
      {"\xC3\x87\xC3\xBC", {chr(0x80), chr(0x81)}},
      {"\xCE\xB1", {chr(0xE0)}},          // α
      {"\xC2\xA0", {chr(0xFF)}},
      {"\xE2\x82\xAC", {}},               // € is not in code page 437
      {"\xE2\x98\xBA", {}},               // ☺ would be a control code: not typed
      {"\xF0\x9F\x98\x80", {}},
      {"\xC0\x81", {}},                   // overlong
      {"\xE0\x81\x81", {}},               // overlong 'A'
      {"\xE2\x96" "x", {chr('x')}},
      {"\xFF", {}},
      {"\xC3", {}, End::afterTimeout},
  });
}

}  // namespace
