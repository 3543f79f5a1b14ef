#pragma once
// F4 in an image panel: the marked files, or the file under the cursor, written out as
// Hobeta files in the start-up directory.
#include "panel/commandresult.h"

class Panel;

CommandResult extractCommand(Panel& panel);
