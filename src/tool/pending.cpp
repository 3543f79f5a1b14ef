/*
 * Command entry points that ignore their arguments and return exitUsage without printing anything.
 */
#include "tool/command.h"
namespace tool {
int runConvert(const Args&) { return exitUsage; }
int runBasic(const Args&) { return exitUsage; }
int runHex(const Args&) { return exitUsage; }
int runScr(const Args&) { return exitUsage; }
int runCheck(const Args&) { return exitUsage; }
}
