#pragma once
// The program itself: start-up, the main loop and the exit. Ends the process through
// the Machine (exit code 0 after F10 or Alt+X).
[[noreturn]] void runVelmora();
