#pragma once
// The one Machine the system talks to: VGA, BIOS keyboard, clock, DOS and the console.
// The system's code reaches it through machine(); a front end installs a Host that
// presents the Machine whenever the program waits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace platform {

class Machine;

// What a front end does for the Machine. The system never calls it directly.
class Host {
 public:
  virtual ~Host() = default;
  // Blocks until the keyboard holds a key or Ctrl+Break was pressed, showing the screen first.
  virtual void waitForKey(Machine& machine) = 0;
  // Lets ms milliseconds pass (real or virtual time), showing the screen.
  virtual void sleep(Machine& machine, unsigned ms) = 0;
  // Shows the final state, restores the terminal, prints the exit text and ends the process.
  [[noreturn]] virtual void terminate(Machine& machine, int exitCode) = 0;
};

class Machine {
 public:
  Video video;
  Keyboard keyboard;
  dos::Dos dos;
  Host* host = nullptr;

  // --- ports (VGA DAC and CRT controller)
  void outPort(uint16_t port, uint8_t value) { video.outPort(port, value); }
  uint8_t inPort(uint16_t port) { return video.inPort(port); }

  // --- BIOS video: set mode (3 or 13h); resets the TTY cursor.
  void setVideoMode(uint8_t mode);
  // Clears the text screen to blanks in the attribute and homes the TTY cursor.
  void clearScreen(uint8_t attribute);

  // --- BIOS keyboard: waits for a key and returns its next byte (0, then the scan code,
  // for an extended key). Does not look at Ctrl+Break; see breakPressed.
  uint8_t readKeyByte();
  // True once after each Ctrl+Break (checked before a key is waited for, as DOS does).
  bool breakPressed() { return keyboard.takeBreak(); }
  // Waits until the keyboard holds a key or Ctrl+Break was pressed: DOS character input
  // lets Ctrl+Break end a wait, which readKeyByte alone would sit through.
  void waitForKeyOrBreak();

  // --- clock
  void wait(unsigned ms);

  // --- DOS standard output: characters go to the text screen at the TTY cursor.
  void writeStdout(std::string_view text);
  int ttyRow() const { return ttyRow_; }

  // --- DOS terminate (function 4Ch)
  [[noreturn]] void exit(int exitCode);
  // DOS's Ctrl+C handling: echo ^C and a line break, then end with exit code 255.
  [[noreturn]] void breakExit();

  // The text a front end leaves on the normal screen at exit: the rows of the text
  // screen that DOS output has moved the TTY cursor past (rows 0 .. ttyRow - 1), as
  // code page 437 bytes with their attributes.
  struct ExitLine {
    std::string characters;
    std::string attributes;
  };
  std::vector<ExitLine> exitText() const;

 private:
  int ttyRow_ = 0;
  int ttyColumn_ = 0;
  bool brokeOut_ = false;
};

// The Machine of this process. Installed once by main (or by a test).
Machine& machine();
void installMachine(Machine* machine);

}  // namespace platform
