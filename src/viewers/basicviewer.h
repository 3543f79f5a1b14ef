#pragma once
// The BASIC program lister of a panel's loaded file, and its text export.
#include <cstdint>
#include <string>
#include <vector>

#include "zxformats/fileheader.h"

class Panel;

// Lists the program line that starts at position (big-endian line number, little-endian
// body length, body) with its keywords spelled out, at most 255 characters. Advances
// position past what was read; it saturates at 65,535 rather than wrapping, so a listing
// loop over the program always ends.
std::string listBasicLine(const LoadedFile& file, uint16_t& position);
// The whole listing as the F2 export writes it: a heading line, the program's lines, a
// closing line (code page 437, without line ends).
std::vector<std::string> basicListingLines(const LoadedFile& file);
// Shows the beginning of the listing until Esc, then sets redrawPending.
void viewBasicProgram(Panel& panel);
// F2 in the viewer: asks for a name and writes the whole listing into the start-up directory.
// A file that cannot be written is reported on row 0.
void exportBasicListing(Panel& panel);
