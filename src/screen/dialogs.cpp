// The title line, the key bar, the message line and the confirmation box. None of them
// saves what it covers; the key that closes a box stays in the key state.
#include "screen/dialogs.h"

#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/textscreen.h"

uint8_t confirmAnswer = 0;
const std::string_view unsupportedKindMessage = "Can`t do this with this kind of file.";

namespace {

constexpr uint8_t blank = ' ';
constexpr uint8_t doubleFrame = 2;
constexpr std::string_view titleText = "Velmora " VELMORA_VERSION " - ZX Spectrum file manager.  Written by the Velmora developers.";
constexpr std::string_view confirmTitle = " Confirm ";
constexpr std::string_view yesButton = " Yes ";
constexpr std::string_view noButton = " No ";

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
  int halfLength = static_cast<int>(question.size()) / 2;
  uint8_t left = static_cast<uint8_t>(40 - (halfLength + 2));
  uint8_t right = static_cast<uint8_t>(40 + (halfLength + 2));
  fillRect(left, 7, right, 10, blank, confirmColour);
  drawFrame(left, 7, right, 10, doubleFrame, confirmColour);
  writeText(36, 7, confirmTitle, confirmTextColour);
  writeText(static_cast<uint8_t>(40 - halfLength), 8, question, confirmTextColour);
  do {
    drawButtons();
    readKey();
    answerKey();
  } while (lastKeyCode != keyEnter && lastKeyCode != keyEsc);
  return confirmAnswer;
}
