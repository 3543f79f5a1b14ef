#pragma once
// A host that hands over one scripted key at each wait and keeps a picture of the screen
// as it stood at every wait and at the end, so a test can look at a box while it waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frontend/headless/keyscript.h"
#include "platform/machine.h"
#include "support/testmachine.h"

namespace testing_support {

// The keys are those of the headless front end's key scripts.
using frontend::ScriptKey;
inline ScriptKey key(uint8_t character) { return {false, {character, 0}}; }
inline ScriptKey extended(uint8_t scanCode) { return {false, {0, scanCode}}; }
inline ScriptKey ctrlBreak() { return {true, {0, 0}}; }

// The 80x25 cells shown from the display start.
struct Shot {
  std::string text;
  std::string attributes;
  std::string row(int y) const { return text.substr(y * 80, 80); }
  uint8_t attribute(int x, int y) const { return static_cast<uint8_t>(attributes[y * 80 + x]); }
  uint8_t character(int x, int y) const { return static_cast<uint8_t>(text[y * 80 + x]); }
};

class ScriptedHost : public platform::Host {
 public:
  std::deque<ScriptKey> keys;
  std::vector<Shot> shots;  // one at each wait for a key, and one at the end
  unsigned sleeps = 0;
  uint64_t elapsedMs = 0;
  std::function<void()> onSleep;  // runs at every wait of the screen effects

  void waitForKey(platform::Machine& machine) override {
    take(machine);
    if (keys.empty()) throw ProgramExit{3};
    ScriptKey next = keys.front();
    keys.pop_front();
    if (next.ctrlBreak)
      machine.keyboard.pressBreak();
    else
      machine.keyboard.push(next.press);
  }
  void sleep(platform::Machine&, unsigned ms) override {
    ++sleeps;
    elapsedMs += ms;
    if (onSleep) onSleep();
  }
  [[noreturn]] void terminate(platform::Machine& machine, int exitCode) override {
    take(machine);
    throw ProgramExit{exitCode};
  }

 private:
  void take(const platform::Machine& machine) {
    Shot shot;
    for (int cell = 0; cell < 80 * 25; ++cell) {
      int at = (machine.video.displayStart() + cell) * 2;
      bool inside = at < platform::textMemorySize;
      shot.text.push_back(inside ? static_cast<char>(machine.video.text[at]) : ' ');
      shot.attributes.push_back(inside ? static_cast<char>(machine.video.text[at + 1]) : 0);
    }
    shots.push_back(std::move(shot));
  }
};

// MachineTest with the scripted host in place of the plain one.
class ScriptedTest : public MachineTest {
 protected:
  ScriptedTest() { machine.host = &script; }
  ScriptedHost script;
  // Runs f until the program ends, and gives the exit code (3 when the keys run out).
  template <typename F>
  int runUntilExit(F f) {
    try {
      f();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
};

}  // namespace testing_support
