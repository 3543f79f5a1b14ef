/*
 * Builds the words that follow the emulator's program by the first rule that fits: the command
 * places the image itself, the program is in the table, or the caller's tail goes on the end.
 */
#include "platform/dos/emulatorcommand.h"

#include <algorithm>
#include <string_view>

namespace platform::dos {

namespace {

constexpr std::string_view imageWord = "{}";

// Emulators known by the name of their program, with the words that go before the image's
// path so that it boots as a TR-DOS disk in a Pentagon.
struct KnownEmulator {
  std::string_view program;
  std::vector<std::string_view> before;
};

const std::vector<KnownEmulator>& knownEmulators() {
  static const std::vector<KnownEmulator> table = {
      {"fuse", {"--machine", "pentagon"}},
      {"fuse-sdl", {"--machine", "pentagon"}},
      {"fuse-gtk", {"--machine", "pentagon"}},
      {"zesarux", {"--machine", "Pentagon", "--enable-betadisk", "--enable-trd", "--trd-file"}},
      {"xpeccy", {}},
      {"unreal", {}},
  };
  return table;
}

// "/usr/bin/fuse" gives "fuse"; a bare name comes back whole.
std::string_view programName(std::string_view program) {
  size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

}  // namespace

std::vector<std::string> emulatorArguments(const std::vector<std::string>& command,
                                           const std::vector<std::string>& tail, const std::string& image) {
  std::vector<std::string> out;
  // Must come first: the searches below start at begin() + 1, which an empty vector does not have.
  if (command.empty()) return tail;
  // Only a whole word counts, so "--disk={}" is passed on as it stands.
  bool namesImage = std::find(command.begin() + 1, command.end(), imageWord) != command.end();
  if (!image.empty() && namesImage) {
    for (auto word = command.begin() + 1; word != command.end(); ++word)
      out.push_back(*word == imageWord ? image : *word);
    return out;
  }
  out.assign(command.begin() + 1, command.end());
  if (!image.empty() && !namesImage) {
    for (const KnownEmulator& known : knownEmulators()) {
      if (programName(command.front()) != known.program) continue;
      out.insert(out.end(), known.before.begin(), known.before.end());
      // The path goes last because a final option such as "--trd-file" takes the next word as its
      // value.
      out.push_back(image);
      return out;
    }
  }
  // The image needs no adding here, being already one of the tail's words.
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace platform::dos
