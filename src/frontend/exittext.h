#pragma once
// The exit text (the banner the program leaves on exit) as plain UTF-8 lines on standard
// output, for the front ends that have no terminal screen to draw it on.
#include "platform/machine.h"

namespace frontend {

void printExitText(const platform::Machine& machine);

}  // namespace frontend
