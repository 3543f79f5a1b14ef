#pragma once
// What a transfer tells the user when it refuses a file kind.
#include <cstdint>
#include <string_view>

class Panel;

// Refuses a file or container of this kind: "Crack no good." for a directory, the
// unsupported-kind message for every other kind, nothing for an unknown value (such as
// the kind of an image panel whose cursor is off its DOS list).
void refuseKind(uint8_t kind);

// True when the image panel shows a TR-DOS image; otherwise refuses its container.
bool showsDiskImage(const Panel& panel);
