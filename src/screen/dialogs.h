#pragma once
// The title line, the key bar, the one-line message and the Yes/No confirmation box.
#include <cstdint>
#include <span>
#include <string_view>

extern uint8_t confirmAnswer;  // the last answer given, 1 = Yes
// Shown for every refusal of a file kind an operation does not handle.
extern const std::string_view unsupportedKindMessage;

void drawTitleLine();
void drawKeyBar(std::string_view text);
// Shows the text on row 0 until a key is pressed, then restores the title line.
void showMessage(std::string_view text);
// The question has at most 75 characters; returns 1 for Yes. lastKeyCode is then 0Dh or 1Bh.
uint8_t confirm(std::string_view question);

// A button of a choice box: its text, and the letter (either case) that takes it at once,
// or 0 for none.
struct Choice {
  std::string_view text;
  uint8_t letter;
};
// The confirmation box with its own buttons, side by side and centred on row 9, the focus
// first on button focus. Enter takes the button that has the focus, a button's letter
// takes it at once, Esc takes button escape; Left and Right move the focus. As confirm,
// it looks at the key's code alone. Returns the button taken; lastKeyCode is then 0Dh or
// 1Bh. confirmAnswer is left as it is.
uint8_t choose(std::string_view question, std::span<const Choice> buttons, uint8_t focus, uint8_t escape);
