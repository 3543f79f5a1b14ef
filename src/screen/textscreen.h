#pragma once
// Character-cell drawing straight into text memory, frames, and the screen effects.
#include <array>
#include <cstdint>
#include <string_view>

// Top-left, top-right, bottom-left, bottom-right, vertical, horizontal.
extern const std::array<std::array<uint8_t, 6>, 6> frameStyles;

void fillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr);
// No clipping: past column 79 the text runs on into the next row.
void writeText(uint8_t x, uint8_t y, std::string_view s, uint8_t attr);
void drawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style, uint8_t attr);

void setDisplayStart(uint16_t offset);
void rollUp();
void rollDown();

// 256 colours x red, green, blue.
extern std::array<uint8_t, 768> savedPalette;
extern std::array<uint8_t, 768> workPalette;
extern std::array<uint8_t, 768> fadeStep;
void fadeOut();
void fadeIn();
