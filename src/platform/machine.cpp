/*
 * Keeps the one installed machine and gives it a simple terminal that writes characters straight
 * into video memory at its own cursor. Setting the mode or clearing the screen puts that cursor
 * back to the top left. Reading a key hands control to the host until the keyboard has something.
 * installMachine must come before the first call of machine(), which aborts otherwise.
 */
#include "platform/machine.h"

#include <cstdlib>

namespace platform {

namespace {
Machine* current = nullptr;
}

Machine& machine() {
  if (current == nullptr) std::abort();  // main or the test installs one before anything runs
  return *current;
}

void installMachine(Machine* m) { current = m; }

void Machine::setVideoMode(uint8_t mode) {
  video.setMode(mode);
  ttyRow_ = 0;
  ttyColumn_ = 0;
}

void Machine::clearScreen(uint8_t attribute) {
  for (int i = 0; i < screenColumns * screenRows * 2; i += 2) {
    video.text[i] = ' ';
    video.text[i + 1] = attribute;
  }
  ttyRow_ = 0;
  ttyColumn_ = 0;
}

uint8_t Machine::readKeyByte() {
  // The host may come back without a key, so the test repeats. Ctrl+Break alone does not end this
  // loop, unlike the one in waitForKeyOrBreak.
  while (!keyboard.hasKey()) {
    if (host == nullptr) std::abort();
    host->waitForKey(*this);
  }
  return keyboard.nextByte();
}

void Machine::waitForKeyOrBreak() {
  while (!keyboard.hasKey() && !keyboard.breakPending()) {
    if (host == nullptr) std::abort();
    host->waitForKey(*this);
  }
}

void Machine::wait(unsigned ms) {
  if (host != nullptr) host->sleep(*this, ms);
}

void Machine::writeStdout(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      ttyColumn_ = 0;
    } else if (c == '\n') {
      ++ttyRow_;
    } else {
      // Only the character byte changes; the cell keeps its attribute.
      if (ttyRow_ < screenRows) video.text[(ttyRow_ * screenColumns + ttyColumn_) * 2] = static_cast<uint8_t>(c);
      if (++ttyColumn_ == screenColumns) {
        ttyColumn_ = 0;
        ++ttyRow_;
      }
    }
    // The screen scrolls under DOS; here the cursor simply stays on the last row.
    if (ttyRow_ >= screenRows) ttyRow_ = screenRows - 1;
  }
}

void Machine::exit(int exitCode) {
  if (host != nullptr) host->terminate(*this, exitCode);
  // Reached without a host, or when terminate returns.
  std::exit(exitCode);
}

void Machine::breakExit() {
  // Set before exit, which does not return, so that exitText can see it.
  brokeOut_ = true;
  exit(255);
}

std::vector<Machine::ExitLine> Machine::exitText() const {
  std::vector<ExitLine> lines;
  if (brokeOut_) {
    lines.push_back({"^C", std::string(2, '\x07')});
    return lines;
  }
  // The cursor's own row is left out.
  for (int row = 0; row < ttyRow_; ++row) {
    ExitLine line;
    for (int x = 0; x < screenColumns; ++x) {
      line.characters.push_back(static_cast<char>(video.text[(row * screenColumns + x) * 2]));
      line.attributes.push_back(static_cast<char>(video.text[(row * screenColumns + x) * 2 + 1]));
    }
    while (!line.characters.empty() && line.characters.back() == ' ') {
      line.characters.pop_back();
      line.attributes.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace platform
