#pragma once
// What every subcommand is made of: its arguments, its help, its exit codes.
#include <map>
#include <string>
#include <vector>

namespace tool {

// Exit codes.
constexpr int exitDone = 0;
constexpr int exitPartly = 1;       // some of the work refused (named on standard error), or check found problems
constexpr int exitUsage = 2;
constexpr int exitUnreadable = 3;   // input unreadable, unknown or damaged
constexpr int exitNoRoom = 4;       // no free sectors, or 128 files
constexpr int exitWriteFailed = 5;
constexpr int exitBusy = 6;          // another program held the image locked, or changed it meanwhile

struct Option {
  const char* name;  // "--json" or "-o"
  const char* alias; // the other spelling, or nullptr
  bool takesValue;
  bool repeats = false;  // given again, its values make one comma list (--index 3 --index 5 is 3,5)
};

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // by the option's first name; "" for a flag
  bool has(const std::string& option) const { return values.count(option) != 0; }
  std::string value(const std::string& option, const std::string& otherwise = {}) const {
    auto it = values.find(option);
    return it == values.end() ? otherwise : it->second;
  }
};

struct Command {
  const char* name;
  const char* synopsis;  // the usage line after the command name
  const char* help;      // what it does, its options and its exit codes
  std::vector<Option> options;
  size_t minPositional;
  int (*run)(const Args& args);
};

const std::vector<Command>& commands();

// One line on standard error: "velmora-tool: what", its control bytes and bytes that are not
// UTF-8 shown as \xNN, as terminalText shows them.
void complain(const std::string& what);
// Text from outside (a host path, a message that quotes one) as the lines on the terminal
// show it: UTF-8 as it is, control bytes (C0, DEL, C1) and bytes that are not UTF-8 as \xNN.
std::string terminalText(const std::string& text);
// Names the problem and the command's usage line on standard error; the usage exit code.
int usageError(const std::string& command, const std::string& why);

int runLs(const Args& args);
int runIdentify(const Args& args);
int runGet(const Args& args);
int runPut(const Args& args);
int runRm(const Args& args);
int runPack(const Args& args);
int runNew(const Args& args);
int runConvert(const Args& args);
int runBasic(const Args& args);
int runHex(const Args& args);
int runScr(const Args& args);
int runCheck(const Args& args);
int runIndex(const Args& args);
int runIdentifyDat(const Args& args);
int runFind(const Args& args);
int runDupes(const Args& args);
int runPreview(const Args& args);
int runThumbnail(const Args& args);

}  // namespace tool
