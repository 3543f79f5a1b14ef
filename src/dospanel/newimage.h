#pragma once
// F4 in a DOS panel: a new empty disk image in the panel's directory, filled at once with
// the panel's marked Hobeta and screen files.
#include "panel/commandresult.h"

class Panel;

CommandResult newImageCommand(Panel& panel);
