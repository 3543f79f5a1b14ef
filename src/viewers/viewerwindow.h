#pragma once
// What the hex and BASIC viewers share: their framed window and the file name prompt.
#include <string>
#include <string_view>

class Panel;

// Blanks and frames rows 1-23 and centres the title (container path, the name and type of
// the catalogue row under the image cursor) on the top edge.
void drawViewerWindow(Panel& panel);
// The file name prompt on row 0: up to 8 letters, digits, "-" or "_", ended by Enter; it
// cannot be cancelled. Returns the name, a dot and the extension. The panel is not used.
std::string askDumpFileName(Panel& panel, std::string_view extension);
