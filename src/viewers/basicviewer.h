#pragma once
// The BASIC program lister of a panel's loaded file, and its text export.
#include <string>
#include <vector>

#include "zxformats/fileheader.h"

class Panel;

// The whole listing as the F2 export writes it: a heading line, the program's lines, a
// closing line (code page 437, without line ends).
std::vector<std::string> basicListingLines(const LoadedFile& file);
// Shows the beginning of the listing until Esc, then sets redrawPending.
void viewBasicProgram(Panel& panel);
// F2 in the viewer: asks for a name and writes the whole listing into the start-up directory.
// A file of that name is replaced only when the user says so; one that cannot be written
// is reported on row 0.
void exportBasicListing(Panel& panel);
