#pragma once
// Ctrl+Enter: the external emulator on the disk image under the panel's DOS cursor.
class Panel;

constexpr const char* emulatorProgram = "spectrum.exe";

// Reads the DOS list whatever the panel shows, so an image panel starts its own image.
// When the program cannot be started, or ends at once with a non-zero status, one message
// line says so; afterwards both panels are read again and redrawn.
void startEmulator(const Panel& panel);
