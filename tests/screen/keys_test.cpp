/*
 * Checks how readKey turns scripted presses into lastKeyExtended and lastKeyCode, and that
 * Ctrl+Break ends the program instead of returning a key.
 */
#include "screen/keys.h"

#include <gtest/gtest.h>

#include "support/testmachine.h"

namespace {

using testing_support::MachineTest;

class KeysTest : public MachineTest {};

TEST_F(KeysTest, ExtendedKeysGiveTheirScanCode) {
  struct Case {
    const char* name;
    testing_support::ScriptedKey press;
    uint8_t extended, code;
  };
  // K and the Left arrow share the code 0x4B, so only the extended flag tells them apart.
  const Case cases[] = {
      {"F1", testing_support::extended(0x3B), 1, 0x3B},
      {"Tab", testing_support::key(0x09), 0, 0x09},
      {"Ctrl+Enter", testing_support::key(0x0A), 0, 0x0A},
      {"Alt+X", testing_support::extended(0x2D), 1, 0x2D},
      {"K", testing_support::key('K'), 0, 0x4B},
  };
  // All presses are queued before the first read, so the test also shows that each call takes one
  // key, in order.
  for (const Case& c : cases) host.keys.push_back(c.press);
  for (const Case& c : cases) {
    readKey();
    EXPECT_EQ(lastKeyExtended, c.extended) << c.name;
    EXPECT_EQ(lastKeyCode, c.code) << c.name;
  }
}

// Whether it was pressed before the read or arrives while the read waits, Ctrl+Break
// ends the program with ^C and exit code 255 at once.
TEST_F(KeysTest, CtrlBreakEndsTheProgram) {
  for (bool beforeTheRead : {true, false}) {
    SCOPED_TRACE(beforeTheRead);
    machine.keyboard.clear();
    host.keys.clear();
    if (beforeTheRead) {
      machine.keyboard.pressBreak();
      // This key gives readKey something it could return with, so the exit shows that the waiting
      // break is acted on first.
      host.keys.push_back(testing_support::key('a'));
    } else {
      host.keys.push_back(testing_support::ctrlBreak());
    }
    EXPECT_EQ(runUntilExit([] { readKey(); }), 255);
    ASSERT_EQ(machine.exitText().size(), 1u);
    EXPECT_EQ(machine.exitText()[0].characters, "^C");
  }
}

}  // namespace
