#pragma once
// The front end for a real terminal: the Machine's screen on the alternate screen in
// raw mode, keys decoded into the BIOS queue, real time for the clock. The terminal
// is put back as it was on every way out, signals and crashes included.
#include <chrono>
#include <optional>
#include <vector>

#include "frontend/shownscreen.h"
#include "frontend/terminal/keydecoder.h"
#include "frontend/terminal/picture.h"
#include "frontend/terminal/renderer.h"
#include "frontend/terminal/terminalquery.h"
#include "platform/machine.h"

namespace frontend {

class TerminalHost : public platform::Host {
 public:
  // Colour depth and picture mode from the environment.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes the terminal (standard input must be one), asks it which pictures it shows,
  // and installs the signal handlers and the DOS program-execution hooks. False when the
  // terminal cannot be set up.
  bool start(platform::Machine& machine);

  void waitForKey(platform::Machine& machine) override;
  void sleep(platform::Machine& machine, unsigned ms) override;
  [[noreturn]] void terminate(platform::Machine& machine, int exitCode) override;

 private:
  ColourDepth depth_;
  PictureMode pictureMode_;
  KeyDecoder decoder_;
  std::vector<DecodedKey> decoded_;
  std::optional<TextFrame> shown_;     // what the terminal shows in text mode; none: unknown
  TerminalState written_;              // the terminal after the last frame's bytes, while shown_ is known
  std::vector<uint8_t> shownPicture_;  // the mode 13h picture last drawn, through the DAC
  TerminalGeometry shownGeometry_{};
  bool noticeShown_ = false;
  std::chrono::steady_clock::time_point lastInput_{};
  PendingQuery query_;  // what pictures the terminal shows, while its answer is awaited

  // How long the terminal may take to answer what pictures it shows. Nothing waits for it
  // but the keys typed meanwhile, so it is long enough for a loaded machine's terminal to
  // answer in time: a late answer would be read as keys.
  static constexpr int queryTimeoutMs = 1500;

  // Asks the terminal which image protocol it speaks (not inside a multiplexer); the
  // answer is taken when it comes, and the screen drawn meanwhile.
  void askForPictures();
  // Takes the answer once it came whole or the time for it is up.
  void settleQuery();
  void present(platform::Machine& machine);
  void presentText(platform::Machine& machine);
  void presentPicture(platform::Machine& machine, const TerminalGeometry& geometry);
  // Waits up to timeoutMs (-1: without limit) for input and queues the keys it completes.
  void readInput(platform::Machine& machine, int timeoutMs);
  void forgetShown();
  // How long an open escape sequence may still wait for its next byte; -1 when none is open.
  int escapeWaitMs() const;
  // How long input may be waited for before something pending must be settled (an open
  // escape sequence, the query's answer); -1 when nothing is.
  int inputWaitMs() const;

  static void beforeProgram(void* host);
  static void afterProgram(void* host);
};

}  // namespace frontend
