// velmora-tool: the format operations of the panels from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frontend/printable.h"
#include "platform/pendingtemporary.h"
#include "tool/archivewrites.h"
#include "tool/command.h"

namespace tool {

// Host paths and other outside text in the line reach the terminal escaped: no byte of them
// acts on it. The tool's own text, and names inside images, are escaped already.
void complain(const std::string& what) {
  std::fprintf(stderr, "velmora-tool: %s\n", terminalText(what).c_str());
}

std::string terminalText(const std::string& text) { return frontend::printable(text); }

// Prints the reason, then the command's usage line, found by looking its name up in commands(); a
// name not in that table gets the reason alone. Returns exitUsage so that a caller can return the
// call itself.
int usageError(const std::string& command, const std::string& why) {
  complain(command + ": " + why);
  for (const Command& c : commands())
    if (command == c.name) std::fprintf(stderr, "usage: velmora-tool %s %s\n", c.name, c.synopsis);
  return exitUsage;
}

namespace {

const char* overview =
    "usage: velmora-tool COMMAND [ARGUMENTS]\n"
    "\n"
    "ZX Spectrum TR-DOS images, SCL, Hobeta, tapes and screens from the command line.\n"
    "\n"
    "commands:\n";

void printHelp(const Command& c, FILE* out) {
  std::fprintf(out, "usage: velmora-tool %s %s\n\n%s", c.name, c.synopsis, c.help);
}

void printOverview(FILE* out) {
  std::fputs(overview, out);
  for (const Command& c : commands()) std::fprintf(out, "  %-9s %s\n", c.name, c.synopsis);
  std::fputs("\nA file inside a zip is ARCHIVE//MEMBER (outer.zip//set.zip//game.trd, three deep at most);\n"
             "a gzip, bzip2 or xz file is the file it holds. Archives are read, never written.\n"
             "\n'velmora-tool help COMMAND' or 'velmora-tool COMMAND --help' tells more.\n"
             "Exit codes: 0 done; 1 partly done or problems found; 2 usage; 3 input unreadable,\n"
             "unknown or damaged; 4 no room; 5 a write failed; 6 another program held the image\n"
             "locked (VELMORA_LOCK_WAIT seconds, 10 by default) or changed it meanwhile.\n",
             out);
}

const Command* findCommand(const std::string& name) {
  for (const Command& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

// An alias finds the same Option as the full name, so parseArgs can store under o->name whichever
// form was typed. The alias may be nullptr and is tested before it is compared.
const Option* findOption(const Command& c, const std::string& name) {
  for (const Option& o : c.options)
    if (name == o.name || (o.alias != nullptr && name == o.alias)) return &o;
  return nullptr;
}

// Options anywhere among the arguments; "--" ends them, "-" is an argument.
// The positional words are moved into args: a listing of many files holds their names once.
bool parseArgs(const Command& c, std::vector<std::string> words, Args& args, std::string& error) {
  bool optionsEnded = false;
  args.positional.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    std::string& w = words[i];
    if (optionsEnded || w == "-" || w.empty() || w[0] != '-') {
      args.positional.push_back(std::move(w));
      continue;
    }
    if (w == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = w;
    std::string value;
    bool inlineValue = false;
    size_t eq = w.find('=');
    if (w.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = w.substr(0, eq);
      value = w.substr(eq + 1);
      inlineValue = true;
    }
    const Option* o = findOption(c, name);
    if (o == nullptr && w.size() > 2 && w[1] != '-') {
      // Single-letter flags run together: -la.
      for (size_t k = 1; k < w.size(); ++k) {
        const Option* f = findOption(c, std::string("-") + w[k]);
        if (f == nullptr || f->takesValue) {
          error = "unknown option " + w;
          return false;
        }
        args.values[f->name] = "";
      }
      continue;
    }
    if (o == nullptr) {
      error = "unknown option " + name;
      return false;
    }
    if (o->takesValue && !inlineValue) {
      if (i + 1 == words.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = words[++i];
    } else if (!o->takesValue && inlineValue) {
      error = "option " + name + " takes no value";
      return false;
    }
    auto given = args.values.find(o->name);
    if (o->repeats && given != args.values.end()) given->second += "," + value;
    else args.values[o->name] = value;
  }
  return true;
}

}  // namespace

}  // namespace tool

int main(int argc, char** argv) {
  using namespace tool;
  // A write cut short by Ctrl+C, SIGTERM or SIGHUP leaves no temporary beside its file.
  platform::removeTemporaryOnEndingSignals();
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    printOverview(stderr);
    return exitUsage;
  }
  if (words[0] == "--help" || words[0] == "-h" || (words[0] == "help" && words.size() == 1)) {
    printOverview(stdout);
    return exitDone;
  }
  if (words[0] == "--version") {
    std::printf("velmora-tool %s\n", VELMORA_VERSION);
    return exitDone;
  }
  if (words[0] == "help") {
    const Command* c = findCommand(words[1]);
    if (c == nullptr) {
      complain("no command " + words[1] + " (see velmora-tool help)");
      return exitUsage;
    }
    printHelp(*c, stdout);
    return exitDone;
  }
  const Command* c = findCommand(words[0]);
  if (c == nullptr) {
    complain("no command " + words[0] + " (see velmora-tool help)");
    return exitUsage;
  }
  std::vector<std::string> rest(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  for (const std::string& w : rest)
    if (w == "--") break;
    else if (w == "--help" || w == "-h") {
      printHelp(*c, stdout);
      return exitDone;
    }
  Args args;
  std::string error;
  if (!parseArgs(*c, std::move(rest), args, error) || args.positional.size() < c->minPositional)
    return usageError(c->name, error.empty() ? "missing arguments" : error);
  if (int refused = refuseWritesIntoArchives(*c, args); refused != exitDone) return refused;
  int code = c->run(args);
  // What the command printed is only written once flushed: a listing lost to a full disk or
  // a closed pipe is a failed write, not a listing.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    complain(std::string("standard output: ") + std::strerror(errno));
    return exitWriteFailed;
  }
  return code;
}
