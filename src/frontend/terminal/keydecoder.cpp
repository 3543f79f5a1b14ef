#include "frontend/terminal/keydecoder.h"

#include <optional>

#include "frontend/bioskeys.h"
#include "frontend/cp437.h"

namespace frontend {

namespace {

using platform::KeyPress;

// CSI sequences ending in "~": the first parameter names the key (xterm, VT220,
// the Linux console, tmux, rxvt).
struct NumberedKey {
  int number;
  KeyPress press;
};
constexpr NumberedKey tildeKeys[] = {
    {1, bios::home},          {2, bios::ins},           {3, bios::del},           {4, bios::end},
    {5, bios::pgUp},          {6, bios::pgDn},          {7, bios::home},          {8, bios::end},
    {11, bios::function(1)},  {12, bios::function(2)},  {13, bios::function(3)},  {14, bios::function(4)},
    {15, bios::function(5)},  {17, bios::function(6)},  {18, bios::function(7)},  {19, bios::function(8)},
    {20, bios::function(9)},  {21, bios::function(10)},
};

// CSI (ESC [) and SS3 (ESC O) sequences named by their final byte: cursor keys in
// normal and application mode, Home and End as xterm sends them, F1..F4.
struct FinalKey {
  uint8_t final;
  KeyPress press;
  bool ss3Only;
};
constexpr FinalKey finalKeys[] = {
    {'A', bios::up, false},          {'B', bios::down, false},        {'C', bios::right, false},
    {'D', bios::left, false},        {'H', bios::home, false},        {'F', bios::end, false},
    {'P', bios::function(1), false}, {'Q', bios::function(2), false}, {'R', bios::function(3), false},
    {'S', bios::function(4), false}, {'M', bios::enter, true},  // keypad Enter in application mode
};

// Bytes that are a key on their own, as a terminal in raw mode sends them.
std::optional<DecodedKey> singleByteKey(uint8_t byte) {
  switch (byte) {
    case 0x00: return std::nullopt;  // Ctrl+Space: no character to give
    case 0x03: return DecodedKey{true, {0, 0}};
    case 0x1A: return DecodedKey{false, {0, 0}, true};
    case 0x08:
    case 0x7F: return DecodedKey{false, bios::backspace};
    case 0x09: return DecodedKey{false, bios::tab};
    case 0x0A: return DecodedKey{false, bios::ctrlJ};
    case 0x0D: return DecodedKey{false, bios::enter};
    default: break;
  }
  if (byte < 0x80 && byte != 0x1B) return DecodedKey{false, {byte, 0}};  // Ctrl+letters and ASCII
  return std::nullopt;
}

// The key that Alt turns a key into, when it has one.
std::optional<KeyPress> altVariant(KeyPress press) {
  if (press.character == 0 && press.scanCode >= bios::scanF1 && press.scanCode < bios::scanF1 + 10)
    return bios::altFunction(press.scanCode - bios::scanF1 + 1);
  uint8_t c = press.character | 0x20;
  if (press.character != 0 && c >= 'a' && c <= 'z') return bios::altLetter(static_cast<char>(c));
  return std::nullopt;
}

bool isLetter(uint8_t byte) {
  uint8_t c = byte | 0x20;
  return c >= 'a' && c <= 'z';
}

// Modifier parameter of xterm-style sequences: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta...).
struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool other = false;  // Meta, Super, Hyper or the lock bits: no BIOS key has them
};
Modifiers modifiers(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return Modifiers{(bits & 2) != 0, (bits & 4) != 0, (bits & ~7) != 0};
}

struct Parameters {
  int count = 0;
  int value[4] = {0, 0, 0, 0};
  bool valid = true;
};

Parameters parseParameters(const uint8_t* body, int length) {
  Parameters p;
  if (length == 0) return p;
  p.count = 1;
  for (int i = 0; i < length; ++i) {
    uint8_t c = body[i];
    if (c >= '0' && c <= '9') {
      int& v = p.value[p.count - 1];
      if (v < 100000) v = v * 10 + (c - '0');
    } else if (c == ';' && p.count < 4) {
      ++p.count;
    } else {
      p.valid = false;  // private markers, sub-parameters, more than four parameters
    }
  }
  return p;
}

}  // namespace

void KeyDecoder::reset() {
  state_ = State::ground;
  alt_ = false;
  broken_ = false;
  length_ = 0;
}

void KeyDecoder::emit(KeyPress press, bool alt, std::vector<DecodedKey>& out) {
  if (!alt) {
    out.push_back({false, press});
  } else if (auto variant = altVariant(press)) {
    out.push_back({false, *variant});
  }
}

void KeyDecoder::feed(uint8_t byte, std::vector<DecodedKey>& out) {
  switch (state_) {
    case State::ground:
      ground(byte, out);
      return;
    case State::escape:
      escape(byte, out);
      return;
    case State::csi:
    case State::ss3:
    case State::linuxFunction:
      if (state_ == State::csi && length_ == 0 && byte == '[' && !broken_) {
        state_ = State::linuxFunction;  // the Linux console's F1..F5: ESC [ [ A..E
      } else if (byte >= 0x30 && byte <= 0x3F) {
        if (length_ < maxSequence && state_ != State::linuxFunction)
          body_[length_++] = byte;
        else
          broken_ = true;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        broken_ = true;  // intermediate bytes: no key sends them
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (state_ == State::csi) {
          finishCsi(byte, out);
        } else if (state_ == State::ss3) {
          finishSs3(byte, out);
        } else {
          if (!broken_ && byte >= 'A' && byte <= 'E') emit(bios::function(byte - 'A' + 1), alt_, out);
          reset();
        }
      } else {
        // A control or 8-bit byte cuts the sequence short; the byte counts on its own.
        reset();
        ground(byte, out);
      }
      return;
    case State::utf8:
      if ((byte & 0xC0) != 0x80) {
        reset();
        ground(byte, out);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--continuation_ == 0) {
        static constexpr char32_t shortest[4] = {0, 0x80, 0x800, 0x10000};
        int code = codePoint_ >= shortest[length_] ? cp437FromTypedUnicode(codePoint_) : -1;
        if (code >= 0) out.push_back({false, {static_cast<uint8_t>(code), 0}});
        reset();
      }
      return;
  }
}

void KeyDecoder::ground(uint8_t byte, std::vector<DecodedKey>& out) {
  if (byte == 0x1B) {
    state_ = State::escape;
    return;
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    // length_ holds the number of continuation bytes, for the overlong check.
    continuation_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    length_ = continuation_;
    codePoint_ = byte & (0x3F >> continuation_);
    state_ = State::utf8;
    return;
  }
  if (auto key = singleByteKey(byte)) out.push_back(*key);
}

void KeyDecoder::escape(uint8_t byte, std::vector<DecodedKey>& out) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::csi : State::ss3;
    length_ = 0;
    broken_ = false;
    return;
  }
  if (byte == 0x1B) {
    // Esc Esc: Alt with a sequence, or the Esc key pressed twice; the timeout tells.
    if (alt_) out.push_back({false, bios::esc});
    alt_ = true;
    return;
  }
  if (alt_) out.push_back({false, bios::esc});
  if (isLetter(byte)) {
    out.push_back({false, bios::altLetter(static_cast<char>(byte))});
    reset();
    return;
  }
  // Esc followed at once by another key: both count.
  out.push_back({false, bios::esc});
  reset();
  ground(byte, out);
}

void KeyDecoder::finishCsi(uint8_t final, std::vector<DecodedKey>& out) {
  Parameters p = parseParameters(body_.data(), length_);
  bool alt = alt_;
  bool usable = !broken_ && p.valid;
  reset();
  if (!usable) return;

  // A key given by its character code: CSI code;mod u, or xterm's CSI 27;mod;code ~.
  if (final == 'u' || (final == '~' && p.count == 3 && p.value[0] == 27)) {
    int code = final == 'u' ? p.value[0] : p.value[2];
    Modifiers m = modifiers(p.value[1]);
    if (m.other || (m.ctrl && (m.alt || alt))) return;
    if (m.ctrl) {
      if (code == 0x0D) {
        out.push_back({false, bios::ctrlEnter});
      } else if (code < 0x80 && isLetter(static_cast<uint8_t>(code))) {
        if (auto key = singleByteKey(static_cast<uint8_t>(code & 0x1F))) out.push_back(*key);
      }
      return;
    }
    KeyPress press;
    if (code == 0x1B) {
      press = bios::esc;
    } else if (code < 0x80) {
      auto key = singleByteKey(static_cast<uint8_t>(code));
      if (!key || key->ctrlBreak || key->suspend) return;
      press = key->press;
    } else {
      int c = cp437FromTypedUnicode(static_cast<char32_t>(code));
      if (c < 0) return;
      press = {static_cast<uint8_t>(c), 0};
    }
    emit(press, alt || m.alt, out);
    return;
  }

  std::optional<KeyPress> press;
  if (final == '~') {
    for (const NumberedKey& key : tildeKeys)
      if (key.number == p.value[0]) press = key.press;
  } else if (p.count == 0 || p.value[0] == 1) {
    for (const FinalKey& key : finalKeys)
      if (key.final == final && !key.ss3Only) press = key.press;
  }
  if (!press || p.count > 2) return;
  Modifiers m = modifiers(p.count == 2 ? p.value[1] : 1);
  if (m.ctrl || m.other) return;
  emit(*press, alt || m.alt, out);
}

void KeyDecoder::finishSs3(uint8_t final, std::vector<DecodedKey>& out) {
  Parameters p = parseParameters(body_.data(), length_);
  bool alt = alt_;
  bool usable = !broken_ && p.valid && p.count <= 2;
  reset();
  if (!usable) return;
  // Some terminals put the modifier alone after ESC O (ESC O 3 P is Alt+F1).
  Modifiers m = modifiers(p.count == 0 ? 1 : p.value[p.count - 1]);
  if (m.ctrl || m.other) return;
  for (const FinalKey& key : finalKeys)
    if (key.final == final) {
      emit(key.press, alt || m.alt, out);
      return;
    }
}

void KeyDecoder::timeout(std::vector<DecodedKey>& out) {
  if (state_ == State::escape) {
    out.push_back({false, bios::esc});
    if (alt_) out.push_back({false, bios::esc});
  } else if (state_ == State::ss3 && length_ == 0 && !broken_) {
    if (alt_) out.push_back({false, bios::esc});
    out.push_back({false, bios::altLetter('o')});  // ESC O on its own is Alt+Shift+O
  }
  reset();
}

}  // namespace frontend
