#pragma once
// The argument vector a host emulator command gets for a disk image. The DOS program's
// own convention is "-s PATH" after the command; a command naming the image itself with
// "{}" gets nothing else, and an emulator known by name gets the arguments that make it
// boot the image in a TR-DOS machine.
#include <string>
#include <vector>

namespace platform::dos {

// command: the host command's words, the program first; tail: the command tail's arguments,
// files already as host paths; image: the host path of the last tail argument that named an
// existing file (empty when none). Returns the arguments that follow the program.
std::vector<std::string> emulatorArguments(const std::vector<std::string>& command,
                                           const std::vector<std::string>& tail, const std::string& image);

}  // namespace platform::dos
