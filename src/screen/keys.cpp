// The one key reader. Ctrl+Break is not a key: it is looked for before the wait and after
// every byte, and ends the program the way DOS does (^C, exit code 255).
#include "screen/keys.h"

#include "platform/machine.h"

uint8_t lastKeyExtended = 0;
uint8_t lastKeyCode = 0;

namespace {

uint32_t keysReadSoFar = 0;

uint8_t nextKeyByte() {
  auto& m = platform::machine();
  m.waitForKeyOrBreak();
  if (m.breakPressed()) m.breakExit();
  uint8_t byte = m.readKeyByte();
  if (m.breakPressed()) m.breakExit();
  return byte;
}

}  // namespace

void readKey() {
  lastKeyCode = nextKeyByte();
  lastKeyExtended = lastKeyCode == 0 ? 1 : 0;
  // An extended key arrives as 0 followed by its scan code.
  if (lastKeyExtended) lastKeyCode = nextKeyByte();
  ++keysReadSoFar;
}

uint32_t keysRead() { return keysReadSoFar; }
