#pragma once
// Which kind of container an image-mode panel shows: the kind of the DOS row under its
// dosCursor. The image rows are read from it (imageload.h), and the panel holds on to it
// across rescans (container.h).
#include <cstdint>

class Panel;

// The kind of the DOS row under dosCursor, or noContainerRow when the cursor is off the list.
constexpr uint8_t noContainerRow = 0xFF;
uint8_t containerKindOf(const Panel& panel);
