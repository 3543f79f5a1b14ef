// The title line, the key bar, the message line and the confirmation box. None of them
// saves what it covers; the key that closes a box stays in the key state.
#include "screen/dialogs.h"

#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/textscreen.h"

// Also the focus of the box while confirm runs: confirm does not reset it, so the box opens on the
// previous answer.
uint8_t confirmAnswer = 0;
const std::string_view unsupportedKindMessage = "Can`t do this with this kind of file.";

namespace {

constexpr uint8_t blank = ' ';
constexpr uint8_t doubleFrame = 2;
constexpr std::string_view titleText = "Velmora " VELMORA_VERSION " - ZX Spectrum file manager.  Written by the Velmora developers.";
constexpr std::string_view confirmTitle = " Confirm ";
constexpr std::string_view yesButton = " Yes ";
constexpr std::string_view noButton = " No ";

// Yes fills columns 36 to 40 and No starts at 41. Both are drawn again before each key, which is
// how the focus colour moves.
void drawButtons() {
  writeText(36, 9, yesButton, confirmAnswer == 1 ? confirmFocusColour : confirmButtonColour);
  writeText(41, 9, noButton, confirmAnswer == 0 ? confirmFocusColour : confirmButtonColour);
}

// The box looks at the code alone, so Left and Right also come as the letters K and M.
void answerKey() {
  switch (lastKeyCode) {
    case keyEsc:
      confirmAnswer = 0;
      break;
    case 'Y':
    case 'y':
      confirmAnswer = 1;
      // Turning the letter into Enter ends the loop in confirm and leaves callers only two codes
      // to tell apart.
      lastKeyCode = keyEnter;
      break;
    case 'N':
    case 'n':
      confirmAnswer = 0;
      lastKeyCode = keyEsc;
      break;
    case scanLeft:
    case scanRight:
      confirmAnswer = confirmAnswer ? 0 : 1;
      break;
    default:
      break;
  }
}

// The frame, its title and the question; the buttons are the caller's.
void drawConfirmBox(std::string_view question) {
  // A question of 25 characters has half length 12: the frame spans columns 26 to 54 and the text
  // 28 to 52. At 75 the frame reaches columns 1 to 79; one more would put its right edge at 80,
  // which is column 0 of the next row.
  int halfLength = static_cast<int>(question.size()) / 2;
  uint8_t left = static_cast<uint8_t>(40 - (halfLength + 2));
  uint8_t right = static_cast<uint8_t>(40 + (halfLength + 2));
  fillRect(left, 7, right, 10, blank, confirmColour);
  drawFrame(left, 7, right, 10, doubleFrame, confirmColour);
  writeText(36, 7, confirmTitle, confirmTextColour);
  writeText(static_cast<uint8_t>(40 - halfLength), 8, question, confirmTextColour);
}

uint8_t lowerCase(uint8_t code) { return code >= 'A' && code <= 'Z' ? static_cast<uint8_t>(code + 32) : code; }

}  // namespace

void drawTitleLine() {
  fillRect(0, 0, 79, 0, blank, titleLineColour);
  writeText(1, 0, titleText, titleLineColour);
}

void drawKeyBar(std::string_view text) {
  fillRect(0, 24, 79, 24, blank, keyBarColour);
  writeText(1, 24, text, keyBarColour);
}

void showMessage(std::string_view text) {
  fillRect(0, 0, 79, 0, blank, messageColour);
  writeText(1, 0, text, messageColour);
  readKey();
  drawTitleLine();
}

uint8_t confirm(std::string_view question) {
  drawConfirmBox(question);
  do {
    drawButtons();
    readKey();
    answerKey();
  } while (lastKeyCode != keyEnter && lastKeyCode != keyEsc);
  return confirmAnswer;
}

// Needs at least one button, as the arrows divide by count, and a focus below count.
uint8_t choose(std::string_view question, std::span<const Choice> buttons, uint8_t focus, uint8_t escape) {
  drawConfirmBox(question);
  size_t width = 0;
  for (const Choice& button : buttons) width += button.text.size();
  const auto count = static_cast<uint8_t>(buttons.size());
  for (;;) {
    // Texts of 5 and 4 characters give width 9 and start at column 36, as in the Yes/No box.
    auto x = static_cast<uint8_t>(40 - width / 2);
    for (uint8_t i = 0; i < count; ++i) {
      writeText(x, 9, buttons[i].text, i == focus ? confirmFocusColour : confirmButtonColour);
      x = static_cast<uint8_t>(x + buttons[i].text.size());
    }
    readKey();
    uint8_t code = lastKeyCode;
    if (code == keyEnter) return focus;
    if (code == keyEsc) return escape;
    // Adding count first keeps the sum from going below zero: with three buttons, Left on 0 gives
    // 2.
    if (code == scanLeft) focus = static_cast<uint8_t>((focus + count - 1) % count);
    if (code == scanRight) focus = static_cast<uint8_t>((focus + 1) % count);
    for (uint8_t i = 0; i < count; ++i) {
      // Only the key is folded, so a button's letter must be given in lower case. The codes of
      // Left and Right fold to k and m, which would take a button with that letter.
      if (buttons[i].letter != 0 && lowerCase(code) == buttons[i].letter) {
        // A letter leaves the code its button stands for, Esc for the escape button and Enter for
        // the others.
        lastKeyCode = i == escape ? keyEsc : keyEnter;
        return i;
      }
    }
  }
}
