#pragma once
// Ctrl+Enter: the external emulator on the disk image under the panel's DOS cursor.
#include "panel/commandresult.h"

class Panel;

constexpr const char* emulatorProgram = "spectrum.exe";

// Reads the DOS list whatever the panel shows, so an image panel starts its own image.
// When the program cannot be started, one message line says so; otherwise the run's
// outcome is not looked at, and afterwards both panels are read again and redrawn.
CommandResult startEmulator(const Panel& panel);
