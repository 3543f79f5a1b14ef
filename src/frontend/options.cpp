/*
 * Turns the argument list into an Options record or a one-line error, and acts on none of the
 * options itself. Each argument is looked up in a table that says whether it takes a value; the
 * value is fetched, then a chain of comparisons stores it. Drives and the emulator command go
 * through helpers that return an empty string on success. Parsing stops at the first error, and
 * the rules between options are checked once all arguments are read.
 */
#include "frontend/options.h"

#include <filesystem>
#include <string_view>

#include "frontend/commandwords.h"

namespace frontend {

const char usageText[] =
    "Usage: velmora [options]\n"
    "A two-panel file manager for ZX Spectrum files (TR-DOS images, Hobeta, tape, screens).\n"
    "\n"
    "Options:\n"
    "  --drive X:=DIR     show host directory DIR as drive X: (repeatable; replaces the\n"
    "                     default drives: C: as the host root plus mounted media)\n"
    "  --emulator CMD     run the host command CMD in place of spectrum.exe; CMD may hold\n"
    "                     arguments, split into words as a shell does (no shell runs);\n"
    "                     a word {} stands for the image's path; fuse, zesarux, xpeccy\n"
    "                     and unreal get their own arguments for a TR-DOS disk\n"
    "  --window           show the screen in a window of its own (needs a display)\n"
    "  --open-all         show every TR-DOS container as the disk the panels open: an SCL\n"
    "                     file and a cut TRD as a whole 655,360-byte image (written back\n"
    "                     as SCL, or still cut), and a zip, gz, bz2 or xz file\n"
    "                     holding one TRD, SCL or Hobeta file as that image, never written\n"
    "  --headless         no screen: keys from --keys / --keys-file, virtual clock\n"
    "  --keys \"...\"       headless key script, e.g. --keys 'Down Down F3 \"name\" Enter F10'\n"
    "  --keys-file F      headless key script read from file F\n"
    "  --snapshot-dir DIR headless: screen snapshots (NNNN.txt, NNNN.attr, NNNN.png) into DIR\n"
    "  --help             this text\n"
    "  --version          the version\n";

// Joined by the compiler from adjacent literals, so VELMORA_VERSION must itself be a string
// literal.
const char versionText[] = "velmora " VELMORA_VERSION "\n";

namespace {

enum class Takes : uint8_t { nothing, argument };

struct OptionRule {
  std::string_view name;
  Takes takes;
};

// A name added here also needs its own branch in parseOptions: the last else there takes whatever
// is left as --version.
constexpr OptionRule optionRules[] = {
    {"--drive", Takes::argument},  {"--emulator", Takes::argument}, {"--headless", Takes::nothing},
    {"--window", Takes::nothing},  {"--open-all", Takes::nothing},
    {"--keys", Takes::argument},   {"--keys-file", Takes::argument}, {"--snapshot-dir", Takes::argument},
    {"--help", Takes::nothing},    {"--version", Takes::nothing},
};

// "X:=DIR" with an existing directory.
std::string addDrive(std::string_view value, Options& options) {
  // Four characters are the least that leave a directory after the "X:=", as in "C:=/".
  if (value.size() < 4 || value[1] != ':' || value[2] != '=')
    return "--drive wants X:=DIR, not \"" + std::string(value) + "\"";
  // Clearing bit 20h makes a lower-case letter upper-case ('c', 63h, becomes 'C', 43h), so "c:="
  // and "C:=" count as the same drive below.
  char letter = static_cast<char>(value[0] & ~0x20);
  if (letter < 'A' || letter > 'Z') return "--drive wants a drive letter A to Z, not \"" + std::string(value) + "\"";
  for (const DriveOption& d : options.drives)
    if (d.letter == letter) return std::string("drive ") + letter + ": is given twice";
  std::string directory(value.substr(3));
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined is reported like a
  // missing one.
  if (!std::filesystem::is_directory(directory, ec))
    return "--drive " + std::string(1, letter) + ": directory does not exist: " + directory;
  options.drives.push_back({letter, directory});
  return {};
}

std::string setEmulator(std::string_view value, Options& options) {
  CommandWords command = splitCommandWords(value);
  if (!command.error.empty()) return "--emulator: " + command.error + ": " + std::string(value);
  if (command.words.empty()) return "--emulator needs a command";
  // Replaces the words of an earlier --emulator, so the last one wins, while drives and key
  // sources add up.
  options.emulator = std::move(command.words);
  return {};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions result;
  Options& o = result.options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i];
    std::string_view name = arg;
    std::string value;
    bool inlineValue = false;
    // Only the first '=' splits, and only after "--": "--drive=C:=/tmp" gives the value "C:=/tmp"
    // with its own '=' kept.
    if (size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      name = arg.substr(0, eq);  // --option=value
      value = std::string(arg.substr(eq + 1));
      inlineValue = true;
    }
    const OptionRule* rule = nullptr;
    for (const OptionRule& s : optionRules)
      if (s.name == name) rule = &s;
    if (rule == nullptr) {
      result.error = (arg.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + std::string(arg) +
                     " (see --help)";
      return result;
    }
    // An inline value counts as given even when empty, so "--keys=" does not take the next
    // argument.
    if (rule->takes == Takes::argument && !inlineValue) {
      if (i + 1 == arguments.size()) {
        result.error = std::string(name) + " needs an argument (see --help)";
        return result;
      }
      // The next argument is taken as it stands, also when it looks like an option: "--keys
      // --help" makes "--help" the script. The increment keeps the loop from reading it again.
      value = arguments[++i];
    } else if (rule->takes == Takes::nothing && inlineValue) {
      result.error = std::string(name) + " takes no argument";
      return result;
    }
    if (name == "--drive") {
      result.error = addDrive(value, o);
      if (!result.error.empty()) return result;
    } else if (name == "--emulator") {
      result.error = setEmulator(value, o);
      if (!result.error.empty()) return result;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--window") {
      o.window = true;
    } else if (name == "--open-all") {
      o.openAll = true;
    } else if (name == "--keys") {
      // Scripts and script files share one list, which keeps their order on the command line.
      o.keys.push_back({false, value});
    } else if (name == "--keys-file") {
      o.keys.push_back({true, value});
    } else if (name == "--snapshot-dir") {
      o.snapshotDir = value;
    } else if (name == "--help") {
      o.help = true;
    } else {
      o.version = true;
    }
  }
  // Checked after the loop so that the order of the options does not matter: --keys may come
  // before --headless.
  if (o.headless && o.window) {
    result.error = "--window and --headless exclude each other";
    return result;
  }
  if (!o.headless && (!o.keys.empty() || !o.snapshotDir.empty()))
    result.error = "--keys, --keys-file and --snapshot-dir need --headless";
  return result;
}

}  // namespace frontend
