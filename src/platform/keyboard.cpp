/*
 * Hands out queued key presses byte by byte; an extended key takes two calls, so its scan code is
 * held here between them.
 */
#include "platform/keyboard.h"

namespace platform {

bool Keyboard::takeBreak() {
  bool was = breakPending_;
  breakPending_ = false;
  return was;
}

uint8_t Keyboard::nextByte() {
  if (pendingScan_) {
    pendingScan_ = false;
    return scan_;
  }
  KeyPress key = queue_.front();
  queue_.pop_front();
  if (key.character == 0) {
    pendingScan_ = true;
    scan_ = key.scanCode;
  }
  return key.character;
}

void Keyboard::clear() {
  queue_.clear();
  pendingScan_ = false;
  breakPending_ = false;
}

}  // namespace platform
