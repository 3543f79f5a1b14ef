#pragma once
// The BIOS keyboard queue: key presses as (character, scan code) pairs, and the
// Ctrl+Break flag, which is not a key.
#include <cstdint>
#include <deque>

namespace platform {

struct KeyPress {
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
};

class Keyboard {
 public:
  void push(KeyPress key) { queue_.push_back(key); }
  void pressBreak() { breakPending_ = true; }
  bool hasKey() const { return !queue_.empty() || pendingScan_; }
  bool breakPending() const { return breakPending_; }
  // Takes the Ctrl+Break flag: true once after each press.
  bool takeBreak();
  // The next byte as DOS character input delivers it: an extended key gives 0 and
  // then, on the next call, its scan code. The queue must not be empty.
  uint8_t nextByte();
  void clear();

 private:
  std::deque<KeyPress> queue_;
  bool pendingScan_ = false;
  uint8_t scan_ = 0;
  bool breakPending_ = false;
};

}  // namespace platform
