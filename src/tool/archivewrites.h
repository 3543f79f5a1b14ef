#pragma once
// velmora-tool reads archives but never writes into one: a command that would change an
// archive, or a file inside one, is refused before it starts.
#include "tool/command.h"

namespace tool {

// exitDone when none of the files the command would write is an archive or inside one;
// otherwise the archive is named on standard error and the usage exit code returned.
int refuseWritesIntoArchives(const Command& command, const Args& args);

}  // namespace tool
