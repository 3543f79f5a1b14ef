#pragma once
// The program itself: start-up, the main loop and the exit. Ends the process through
// the Machine (exit code 0 after F10 or Alt+X).
[[noreturn]] void runVelmora();

class Panel;
// What a pass of the main loop does when a command asked for it: both panels' DOS lists
// read again, and the whole screen drawn again.
void reloadPanels(Panel& left, Panel& right);
void redrawScreen(Panel& left, Panel& right);
