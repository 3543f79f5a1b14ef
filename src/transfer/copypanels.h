#pragma once
// F5: copying the chosen rows of the active panel into the other panel.
#include "panel/commandresult.h"

class Panel;

CommandResult copyBetweenPanels(Panel& source, Panel& target);
