#pragma once
// The keys the main loop acts on after the panels have seen them.
#include "panel/commandresult.h"

class Panel;

// Acts on the key state left by the panels' handlers (a dialog they opened leaves the
// key that closed it): help, copy, drive change, focus switch, emulator. What the key
// asks of the main loop comes back.
CommandResult handleGlobalKey(Panel& left, Panel& right);
// F10 or Alt+X.
bool exitKeyPressed();
