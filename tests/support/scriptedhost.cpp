/*
 * Answers the program's waits for a key from a script and records what was on screen at each one.
 * A wait first notes the picture, the video mode and any message, then leaves keys already pressed
 * alone, then tries the set answers, and only then takes the front of the queue. Running out of
 * keys, exceeding the wait limit and terminating all unwind to the test as a ProgramExit
 * exception.
 */
#include "support/scriptedhost.h"

#include "screen/colours.h"

namespace testing_support {

namespace {

constexpr uint8_t textMode = 3;

bool messageWaiting(const platform::Machine& machine) {
  // A cell is two bytes, character then attribute, so the +1 reads the colour of the top left
  // cell.
  return machine.video.mode() == textMode && machine.video.text[machine.video.displayStart() * 2 + 1] == messageColour;
}

// The question whether to replace a file, on the middle row of the confirmation box.
bool replaceQuestionWaiting(const platform::Machine& machine) {
  constexpr int questionRow = 8;
  constexpr std::string_view question = " already exists. Replace it?";
  if (machine.video.mode() != textMode) return false;
  std::string row;
  int start = machine.video.displayStart() + questionRow * platform::screenColumns;
  for (int x = 0; x < platform::screenColumns; ++x) row.push_back(static_cast<char>(machine.video.text[(start + x) * 2]));
  return row.find(question) != std::string::npos;
}

}  // namespace

std::string messageRowText(const platform::Machine& machine) {
  std::string row;
  int start = machine.video.displayStart();
  for (int x = 1; x < platform::screenColumns; ++x) row.push_back(static_cast<char>(machine.video.text[(start + x) * 2]));
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void ScriptedHost::type(std::string_view characters) {
  for (char c : characters)
    keys.push_back(platform::KeyPress{static_cast<uint8_t>(c), static_cast<uint8_t>(c == 0x1B ? 0x01 : 0)});
}

void ScriptedHost::waitForKey(platform::Machine& machine) {
  // With mostWaits 5 the sixth wait throws, before it is counted or pictured.
  if (mostWaits > 0 && keyWaits >= mostWaits) throw ProgramExit{-2};
  ++keyWaits;
  take(machine);
  videoModes.push_back(machine.video.mode());
  bool message = messageWaiting(machine);
  if (message) messages.push_back(messageRowText(machine));
  // Such a key leaves the script untouched and isn't noted in given.
  if (machine.keyboard.hasKey() || machine.keyboard.breakPending()) return;
  if (message && messageAnswer) {
    give(machine, *messageAnswer);
    return;
  }
  if (replaceAnswer && replaceQuestionWaiting(machine)) {
    give(machine, *replaceAnswer);
    return;
  }
  if (keys.empty()) throw ProgramExit{3};
  ScriptedKey next = keys.front();
  keys.pop_front();
  give(machine, next);
}

void ScriptedHost::sleep(platform::Machine&, unsigned ms) {
  ++sleeps;
  elapsedMs += ms;
  if (onSleep) onSleep();
}

void ScriptedHost::terminate(platform::Machine& machine, int exitCode) {
  take(machine);
  throw ProgramExit{exitCode};
}

void ScriptedHost::take(const platform::Machine& machine) {
  if (!keepsShots) return;
  Shot shot;
  for (int cell = 0; cell < 80 * 25; ++cell) {
    int at = (machine.video.displayStart() + cell) * 2;
    // Cells past the text memory become blanks, which keeps a shot at 2000 cells for row() to
    // index.
    bool inside = at < platform::textMemorySize;
    shot.text.push_back(inside ? static_cast<char>(machine.video.text[at]) : ' ');
    shot.attributes.push_back(inside ? static_cast<char>(machine.video.text[at + 1]) : 0);
  }
  shots.push_back(std::move(shot));
}

void ScriptedHost::give(platform::Machine& machine, const ScriptedKey& key) {
  given.push_back(key);
  if (key.ctrlBreak)
    machine.keyboard.pressBreak();
  else
    machine.keyboard.push(key.press);
}

}  // namespace testing_support
