#pragma once
// The hex dump viewer of a panel's loaded file, and its dump file.
#include <string>
#include <vector>

#include "zxformats/fileheader.h"

class Panel;

// The framed 80-column dump of the whole file as F2 writes it (code page 437, without line
// ends).
std::vector<std::string> hexDumpLines(const LoadedFile& file);

// Runs until Esc, then sets redrawPending. The caller has loaded the file under the image
// cursor into the panel's LoadedFile.
void viewHexDump(Panel& panel);
// F2 in the viewer: asks for a name and writes the whole file as a framed 80-column dump
// into the panel's directory. A file of that name is replaced only when the user says so;
// one that cannot be written is reported on row 0.
void writeHexDumpFile(Panel& panel);
