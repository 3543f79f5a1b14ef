#pragma once
// The one host of the in-process tests. At each wait for a key it notes what the screen
// shows (a picture of the cells, the message waiting on row 0, the video mode) and hands
// over the next scripted key, after any key the test pressed itself. When the keys run out
// the program ends with exit code 3, as the headless front end ends it.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/keyscript.h"
#include "platform/machine.h"

namespace testing_support {

// Thrown by the host where the program would end.
struct ProgramExit {
  int code;
};

// A key of the headless front end's key scripts; a bare key press converts.
struct ScriptedKey : frontend::ScriptKey {
  ScriptedKey() : frontend::ScriptKey{} {}
  ScriptedKey(platform::KeyPress press) : frontend::ScriptKey{false, press} {}
  ScriptedKey(const frontend::ScriptKey& key) : frontend::ScriptKey(key) {}
};
inline ScriptedKey key(uint8_t character) { return platform::KeyPress{character, 0}; }
inline ScriptedKey extended(uint8_t scanCode) { return platform::KeyPress{0, scanCode}; }
inline ScriptedKey ctrlBreak() { return frontend::ScriptKey{true, {0, 0}}; }

// The 80x25 cells shown from the display start, code page 437.
struct Shot {
  std::string text;
  std::string attributes;
  std::string row(int y) const { return text.substr(y * 80, 80); }
  uint8_t attribute(int x, int y) const { return static_cast<uint8_t>(attributes[y * 80 + x]); }
  uint8_t character(int x, int y) const { return static_cast<uint8_t>(text[y * 80 + x]); }
};

class ScriptedHost : public platform::Host {
 public:
  std::deque<ScriptedKey> keys;
  // When set, a message waiting on row 0 is answered with this key, not the next of keys.
  std::optional<platform::KeyPress> messageAnswer;
  // When set, the question whether to replace a file is answered with this key.
  std::optional<platform::KeyPress> replaceAnswer;
  // More waits than this end the run with exit code -2 (0: no limit).
  int mostWaits = 0;
  // Off for long runs: no pictures are kept.
  bool keepsShots = true;

  std::vector<Shot> shots;            // one at each wait for a key, and one at the end
  std::vector<std::string> messages;  // each message that waited on row 0, trailing blanks cut
  std::vector<uint8_t> videoModes;    // at each wait
  std::vector<ScriptedKey> given;     // each key handed over, the answers included
  int keyWaits = 0;
  unsigned sleeps = 0;
  uint64_t elapsedMs = 0;
  std::function<void()> onSleep;  // runs at every wait of the screen effects

  // Queues characters; Esc comes with its scan code.
  void type(std::string_view characters);

  void waitForKey(platform::Machine& machine) override;
  void sleep(platform::Machine& machine, unsigned ms) override;
  [[noreturn]] void terminate(platform::Machine& machine, int exitCode) override;

 private:
  void take(const platform::Machine& machine);
  void give(platform::Machine& machine, const ScriptedKey& key);
};

// The text of a message on row 0 (from column 1, trailing blanks cut).
std::string messageRowText(const platform::Machine& machine);

}  // namespace testing_support
