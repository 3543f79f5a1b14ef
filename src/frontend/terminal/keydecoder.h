#pragma once
// Terminal input to BIOS keys. Fed one byte at a time as the terminal sends them
// (xterm, VT220, the Linux console, tmux); a lone Esc is told from the start of a
// sequence by a short timeout, which the caller reports with timeout().
#include <array>
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace frontend {

struct DecodedKey {
  bool ctrlBreak = false;  // Ctrl+C: not a key, it raises the Ctrl+Break flag
  platform::KeyPress press{0, 0};
  bool suspend = false;  // Ctrl+Z: not a key, it stops the job as a terminal in cooked mode does
};

class KeyDecoder {
 public:
  static constexpr int escapeTimeoutMs = 50;

  // Decodes one byte; the keys it completes are appended to out.
  void feed(uint8_t byte, std::vector<DecodedKey>& out);
  // No byte came for escapeTimeoutMs: an open Esc is the Esc key, any other open
  // sequence is dropped.
  void timeout(std::vector<DecodedKey>& out);
  // True while a sequence is open (the caller then waits with the timeout).
  bool pending() const { return state_ != State::ground; }

 private:
  enum class State : uint8_t { ground, escape, csi, linuxFunction, ss3, utf8 };
  static constexpr int maxSequence = 16;

  State state_ = State::ground;
  bool alt_ = false;    // the sequence came after an extra Esc (Alt held)
  bool broken_ = false; // the sequence holds something no key sends
  std::array<uint8_t, maxSequence> body_{};
  int length_ = 0;
  char32_t codePoint_ = 0;
  int continuation_ = 0;

  void ground(uint8_t byte, std::vector<DecodedKey>& out);
  void escape(uint8_t byte, std::vector<DecodedKey>& out);
  void finishCsi(uint8_t final, std::vector<DecodedKey>& out);
  void finishSs3(uint8_t final, std::vector<DecodedKey>& out);
  void emit(platform::KeyPress press, bool alt, std::vector<DecodedKey>& out);
  void reset();
};

}  // namespace frontend
