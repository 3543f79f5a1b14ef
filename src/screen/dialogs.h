#pragma once
// The title line, the key bar, the one-line message and the Yes/No confirmation box.
#include <cstdint>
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
