#pragma once
// The program itself: start-up, the main loop and the exit. Ends the process through
// the Machine (exit code 0 after F10 or Alt+X).
[[noreturn]] void runVelmora();

#include "panel/commandresult.h"

class Panel;
// What a pass of the main loop does first with what the commands since the last pass
// asked for: both panels' DOS lists read again (which may ask for more), then the whole
// screen drawn again with the key bar pending holds. Clears what it has done; the key bar
// stays in pending until a command gives another.
void honour(CommandResult& pending, Panel& left, Panel& right);
