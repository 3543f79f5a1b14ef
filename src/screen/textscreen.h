#pragma once
// Character-cell drawing straight into text memory, frames, and the screen effects.
#include <cstdint>
#include <string_view>

void fillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr);
// No clipping: past column 79 the text runs on into the next row.
void writeText(uint8_t x, uint8_t y, std::string_view s, uint8_t attr);
void drawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style, uint8_t attr);

void setDisplayStart(uint16_t offset);
void rollUp();
void rollDown();

// Fades the palette to black, and back to the palette it faded from.
void fadeOut();
void fadeIn();
