#include "tool/command.h"
namespace tool {
int runPut(const Args&) { return exitUsage; }
int runRm(const Args&) { return exitUsage; }
int runPack(const Args&) { return exitUsage; }
int runNew(const Args&) { return exitUsage; }
int runConvert(const Args&) { return exitUsage; }
int runBasic(const Args&) { return exitUsage; }
int runHex(const Args&) { return exitUsage; }
int runScr(const Args&) { return exitUsage; }
int runCheck(const Args&) { return exitUsage; }
}
