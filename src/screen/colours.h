/*
 * Gives the drawing code its colours as compile-time constants, grouped by the part of the screen
 * they paint: message and dialog boxes, the two kinds of panel, the menus and the hex viewer.
 * Single values go straight to a drawing call, while the arrays are indexed by the kind or state
 * of a row. No value exceeds 0x7F, so the top bit, blink or bright background on a VGA, stays
 * clear.
 */
#pragma once
// The attribute bytes of every part of the user interface (background * 16 + foreground).
#include <cstdint>

constexpr uint8_t titleLineColour = 0x7F;
constexpr uint8_t keyBarColour = 0x70;
constexpr uint8_t messageColour = 0x4F;
constexpr uint8_t confirmColour = 0x4E;
constexpr uint8_t confirmTextColour = 0x4F;
constexpr uint8_t confirmButtonColour = 0x47;
// The button colour with its two halves swapped: grey on red becomes red on grey.
constexpr uint8_t confirmFocusColour = 0x74;
constexpr uint8_t helpColour = 0x3E;
constexpr uint8_t helpTitleColour = 0x3B;
constexpr uint8_t helpTextColour = 0x3A;

constexpr uint8_t panelColour = 0x1F;
constexpr uint8_t columnTitleColour = 0x1E;
constexpr uint8_t panelTitleColour = 0x3F;
constexpr uint8_t freeTextColour = 0x1F;
constexpr uint8_t freeValueColour = 0x1A;
constexpr uint8_t selectionTextColour = 0x1E;
constexpr uint8_t selectionValueColour = 0x1F;
constexpr uint8_t cursorInfoColour = 0x1F;
constexpr uint8_t selectedColour = 0x1E;
// By EntryKind: subdirectory, disk image, Hobeta, tape, SPC, screen, Z80.
constexpr uint8_t kindColour[7] = {0x1F, 0x1B, 0x1A, 0x1C, 0x1D, 0x13, 0x12};
constexpr uint8_t cursorSelectedColour = 0x3E;
// Same order as kindColour, with background 3 in place of 1. The foreground carries over except
// for screens, where 0x33 would be cyan on cyan, so they take 0x3B.
constexpr uint8_t cursorKindColour[7] = {0x3F, 0x3B, 0x3A, 0x3C, 0x3D, 0x3B, 0x32};

constexpr uint8_t imagePanelColour = 0x1F;
constexpr uint8_t imageColumnTitleColour = 0x1E;
constexpr uint8_t imagePanelTitleColour = 0x3F;
constexpr uint8_t imageCursorInfoColour = 0x1F;
constexpr uint8_t imageHobetaValueColour = 0x1A;
constexpr uint8_t imageSelectionTextColour = 0x1E;
constexpr uint8_t imageSelectionValueColour = 0x1F;
constexpr uint8_t imageFreeValueColour = 0x1A;
constexpr uint8_t imageFreeTextColour = 0x1F;
// Marked; type "B"; type "C"; any other type.
constexpr uint8_t imageCursorRowColour[4] = {0x3E, 0x3B, 0x3A, 0x3C};
// Same order as imageCursorRowColour, so one index serves both; only the background differs.
constexpr uint8_t imageRowColour[4] = {0x1E, 0x1B, 0x1A, 0x1C};

constexpr uint8_t newImageColour = 0x70;
constexpr uint8_t newImageTitleColour = 0x71;
constexpr uint8_t newImageInputColour = 0x1E;
constexpr uint8_t driveMenuColour = 0x70;
constexpr uint8_t driveItemColour = 0x74;
constexpr uint8_t driveFocusColour = 0x24;

constexpr uint8_t hexWindowColour = 0x7F;
constexpr uint8_t viewerTitleColour = 0x7E;
constexpr uint8_t hexInfoColour = 0x71;
constexpr uint8_t hexHeadingColour = 0x74;
constexpr uint8_t hexByteColour = 0x70;
// Black behind the cursor sets it off from the grey background of the other hex colours.
constexpr uint8_t hexCursorColour = 0x0F;
constexpr uint8_t promptColour = 0x0F;
constexpr uint8_t promptInputColour = 0x0E;
