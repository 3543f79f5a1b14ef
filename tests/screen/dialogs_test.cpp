/*
 * Drives the message line, the confirm box and the button box with scripted keys, then checks the
 * screen and the state left behind. Keys are queued on the host before the call; the host takes a
 * picture at each wait, so shots[n] shows the screen before key n acts. Results come back partly
 * through globals: lastKeyExtended and lastKeyCode describe the closing key, and confirmAnswer
 * carries one answer into the next confirm box.
 */
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/colours.h"
#include "screen/keys.h"
#include "support/testmachine.h"

namespace {

using testing_support::extended;
using testing_support::key;
using testing_support::MachineTest;
using testing_support::ScriptedKey;

class DialogsTest : public MachineTest {
 protected:
  // confirmAnswer is a global that outlives a test, so every test here starts from No (0).
  DialogsTest() { confirmAnswer = 0; }
  // Replaces the whole key queue but keeps earlier shots, so a caller that indexes shots after a
  // second ask() must clear them first.
  uint8_t ask(std::vector<ScriptedKey> keys) {
    host.keys.assign(keys.begin(), keys.end());
    return confirm("You realy Delete file(s)?");
  }
};

TEST_F(DialogsTest, TitleLineAndKeyBar) {
  drawTitleLine();
  // The literal is split after \xB3 because a hex escape takes in every hex digit that follows,
  // and the F of F10 is one.
  drawKeyBar("F1 Help\xB3" "F10 Exit");
  EXPECT_EQ(screenRow(0).substr(0, 13), " Velmora 1.1 ");
  EXPECT_EQ(screenRow(24).substr(0, 18), " F1 Help\xB3" "F10 Exit ");
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(attributeAt(x, 0), titleLineColour);
    EXPECT_EQ(attributeAt(x, 24), keyBarColour);
  }
}

// Any key closes the message and stays in the key state; the title line comes back.
TEST_F(DialogsTest, MessageWaitsForAnyKey) {
  drawTitleLine();
  const ScriptedKey closers[] = {key(keyEsc), key(keyEnter), extended(scanF10), key('q')};
  for (const ScriptedKey& closer : closers) {
    // Cleared for each closer, so that a count of one proves the message waited exactly once.
    host.shots.clear();
    host.keys = {closer};
    showMessage("Read file falure.");
    ASSERT_EQ(host.shots.size(), 1u);
    EXPECT_EQ(host.shots[0].row(0).substr(0, 19), " Read file falure. ");
    for (int x = 0; x < 80; ++x) EXPECT_EQ(host.shots[0].attribute(x, 0), messageColour);
    // An extended key has character 0 and is known by its scan code: F10 gives 1 and scanF10,
    // while q gives 0 and 'q'.
    EXPECT_EQ(lastKeyExtended, closer.press.character == 0 ? 1 : 0);
    EXPECT_EQ(lastKeyCode, closer.press.character == 0 ? closer.press.scanCode : closer.press.character);
    EXPECT_EQ(screenRow(0).substr(0, 13), " Velmora 1.1 ");
    EXPECT_EQ(attributeAt(40, 0), titleLineColour);
  }
}

TEST_F(DialogsTest, ConfirmAnswers) {
  struct Case {
    const char* name;
    uint8_t startAnswer;
    std::vector<ScriptedKey> keys;
    uint8_t answer;
    uint8_t lastKey;
  };
  // The y and n rows start on the opposite answer, so the letter itself must change it; they need
  // no Enter, yet leave keyEnter or keyEsc as the last key. With two buttons the focus wraps:
  // Right twice goes 0, 1, 0, and M three times ends on 1.
  const Case cases[] = {
      {"y", 0, {key('y')}, 1, keyEnter},
      {"Y", 0, {key('Y')}, 1, keyEnter},
      {"n", 1, {key('n')}, 0, keyEsc},
      {"N", 1, {key('N')}, 0, keyEsc},
      {"Esc on Yes", 1, {key(keyEsc)}, 0, keyEsc},
      {"Enter keeps No", 0, {key(keyEnter)}, 0, keyEnter},
      {"Enter keeps Yes", 1, {key(keyEnter)}, 1, keyEnter},
      {"Left", 0, {extended(scanLeft), key(keyEnter)}, 1, keyEnter},
      {"Right twice", 0, {extended(scanRight), extended(scanRight), key(keyEnter)}, 0, keyEnter},
      {"K", 0, {key('K'), key(keyEnter)}, 1, keyEnter},
      {"M three times", 0, {key('M'), key('M'), key('M'), key(keyEnter)}, 1, keyEnter},
      {"other keys do nothing", 0, {key('x'), extended(scanF1), key(keyTab), key(keyEnter)}, 0, keyEnter},
  };
  for (const Case& c : cases) {
    // Set anew because the previous case left its own answer here.
    confirmAnswer = c.startAnswer;
    EXPECT_EQ(ask(c.keys), c.answer) << c.name;
    EXPECT_EQ(confirmAnswer, c.answer) << c.name;
    EXPECT_EQ(lastKeyCode, c.lastKey) << c.name;
  }
}

TEST_F(DialogsTest, NextBoxOpensOnTheLastAnswer) {
  ASSERT_EQ(ask({key('y')}), 1);
  host.shots.clear();
  EXPECT_EQ(ask({key(keyEnter)}), 1);
  // Column 36 is the first cell of the Yes button, column 41 the first of No.
  EXPECT_EQ(host.shots[0].attribute(36, 9), confirmFocusColour);
  EXPECT_EQ(host.shots[0].attribute(41, 9), confirmButtonColour);
}

TEST_F(DialogsTest, ConfirmBoxLayout) {
  // Two keys make two pictures: the box as it opened, and the box after Left while it waits for
  // Esc.
  ask({extended(scanLeft), key(keyEsc)});
  ASSERT_EQ(host.shots.size(), 2u);
  const auto& first = host.shots[0];
  // The box is 29 columns wide: 25 characters of question, a blank on either side and two borders.
  EXPECT_EQ(first.row(7).substr(26, 29), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Confirm \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(first.row(8).substr(26, 29), "\xBA You realy Delete file(s)? \xBA");
  EXPECT_EQ(first.row(9).substr(26, 29), "\xBA          Yes  No          \xBA");
  EXPECT_EQ(first.row(10).substr(26, 29), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(first.character(25, 8), ' ');
  EXPECT_EQ(first.attribute(25, 8), 0x07);
  EXPECT_EQ(first.attribute(26, 7), confirmColour);
  EXPECT_EQ(first.attribute(36, 7), confirmTextColour);
  EXPECT_EQ(first.attribute(28, 8), confirmTextColour);
  EXPECT_EQ(first.attribute(27, 9), confirmColour);
  // No has the focus at first; after Left, Yes has it.
  EXPECT_EQ(first.attribute(36, 9), confirmButtonColour);
  EXPECT_EQ(first.attribute(41, 9), confirmFocusColour);
  EXPECT_EQ(host.shots[1].attribute(36, 9), confirmFocusColour);
  EXPECT_EQ(host.shots[1].attribute(44, 9), confirmButtonColour);
}

}  // namespace

namespace {

// Four buttons, the focus first on the second, Esc taking it too.
TEST_F(DialogsTest, ChooseTakesAButton) {
  // A letter of 0 means the button has none, so None is reached by moving the focus.
  const Choice buttons[] = {{" Yes ", 'y'}, {" No ", 'n'}, {" All ", 'a'}, {" None ", 0}};
  const struct {
    const char* name;
    std::vector<ScriptedKey> keys;
    uint8_t button;
    uint8_t code;  // lastKeyCode afterwards
  } cases[] = {
      {"Enter takes the focus", {key(keyEnter)}, 1, keyEnter},
      {"Esc", {key(keyEsc)}, 1, keyEsc},
      {"a letter at once, either case", {key('A')}, 2, keyEnter},
      {"the escape button's letter", {key('n')}, 1, keyEsc},
      {"Right twice", {extended(scanRight), extended(scanRight), key(keyEnter)}, 3, keyEnter},
      {"Left round the end", {extended(scanLeft), extended(scanLeft), key(keyEnter)}, 3, keyEnter},
      {"other keys do nothing", {key('q'), extended(scanF5), key(' '), key('y')}, 0, keyEnter},
  };
  for (const auto& c : cases) {
    // A value of 1 shows up any write of another answer by choose(), which must not disturb the
    // confirm box's default.
    confirmAnswer = 1;
    host.shots.clear();
    host.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(choose("boot____.$C already exists. Replace it?", buttons, 1, 1), c.button) << c.name;
    EXPECT_EQ(lastKeyCode, c.code) << c.name;
    EXPECT_EQ(confirmAnswer, 1) << c.name << ": the delete box's answer stays";
  }
  // The buttons side by side, centred under the title; the focus first on No.
  EXPECT_EQ(host.shots[0].row(9).substr(30, 20), " Yes  No  All  None ");
  EXPECT_EQ(host.shots[0].row(7).substr(36, 9), " Confirm ");
  // The labels take 5 + 4 + 5 + 6 = 20 cells, so they start at (80 - 20) / 2 = 30 and No covers
  // columns 35 to 38. The picture is from the last case, before its first key.
  for (int x = 30; x < 50; ++x)
    EXPECT_EQ(host.shots[0].attribute(x, 9), x >= 35 && x < 39 ? confirmFocusColour : confirmButtonColour) << x;
}

}  // namespace
