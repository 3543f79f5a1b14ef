#pragma once
// Cursor movement over the three-column page of a DOS panel: the page engine of
// panel/pagemoves.h with the DOS rules. Each keeps the cursor row on the page
// (dosTop <= dosCursor <= dosTop + 47) and leaves an empty list as it is.
#include <cstdint>

class Panel;

// Returns false when the scan code is not a movement key.
bool moveDosCursor(Panel& panel, uint8_t scanCode);
// Down by one row, scrolling the page by one row past its last slot.
void dosCursorDown(Panel& panel);
