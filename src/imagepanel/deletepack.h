#pragma once
// Marking files of an image deleted, and packing an image, from the panels.
#include <string_view>

#include "panel/commandresult.h"

class Panel;

// Shown when packing could not complete; the image is then as it was.
constexpr std::string_view packFailedMessage = "Can`t pack TRD file: it is left as it was.";

// F8 / Del in an image panel: asks, then marks the marked files (or the one under the
// cursor) deleted and reads the catalogue again. The screen is to be redrawn, also after No.
CommandResult deleteCommand(Panel& panel);
// F6 in an image panel: packs a disk image and shows the result.
CommandResult packCommand(Panel& panel);
// Packs the image, telling the user when that failed. Both panels are then to be read
// again, keeping their marks.
CommandResult packAndReport(std::string_view imagePath);
