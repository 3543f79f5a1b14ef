#pragma once
// One user session of the whole program, in this process or as the headless binary: the
// keys it was given, the messages it showed and how it ended; and the files of a drive
// before and after, to tell what the session changed.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "support/testmachine.h"

namespace robustness {

namespace fs = std::filesystem;

// Every entry below a directory by its relative path: a file's bytes, or what else the
// entry is ("<dir>", "<fifo>", "<link> target"). Links are not followed; a directory that
// cannot be read is listed without its contents.
using Tree = std::map<std::string, std::string>;
Tree treeOf(const fs::path& root);

// Removes everything below root, whatever its modes.
void emptyDirectory(const fs::path& root);

// The paths whose entry differs between two trees: changed, gone or new.
std::vector<std::string> differences(const Tree& before, const Tree& after);
// True when path is one of the prefixes or lies below one.
bool within(const std::string& path, const std::vector<std::string>& prefixes);
// The name of a temporary file of the system's writers ("Velmora!.Swp", "Velmora!.$00").
bool isTemporary(const std::string& path);

struct Session {
  int exitCode = -1;
  std::vector<std::string> messages;  // each message that waited on row 0, in order
  std::string keys;                   // every key given, with the ones that closed messages, as a key script
  std::string problem;                // headless: what was wrong with the snapshots
  bool returned = false;              // runWithKeys: the part came back by itself
};

// Runs the program's start-up and main loop on the installed machine with the keys of a
// headless key script. A message waiting on row 0 is closed with a key that means nothing
// elsewhere, and the question whether to replace a file is answered Yes, so that the
// script's keys reach what they were written for.
Session runProgram(platform::Machine& machine, std::string_view keys);
// The same for any part of the program that reads keys (a viewer): returned tells that it
// came back by itself, rather than waiting for a key after the last (exit code 3).
template <typename F>
Session runWithKeys(platform::Machine& machine, std::string_view keys, F f);

// The headless binary on a drive whose root is a host directory, started in startDir,
// as root or as the ordinary user. The messages come from its snapshots; problem tells of
// anything on standard error, or a snapshot that holds anything but 25 lines of printable text.
Session runHeadless(const fs::path& root, const fs::path& startDir, const std::string& keys,
                    const std::vector<std::string>& extraArguments, bool asOrdinaryUser);
// The binary (the built one unless given) run headless wholly as the ordinary user, real
// and effective user alike: a program whose two differ may not be inspected by the leak
// checker of a sanitizer build. Root only.
testing_support::RunResult runAsOrdinaryUser(const std::vector<std::string>& arguments, const fs::path& startDir,
                                             const fs::path& snapshots, const fs::path& binary = VELMORA_BINARY);


// A message of this system's own (exact, or one that ends with a file name).
bool isSystemMessage(std::string_view text);

// While it lives the process acts as an ordinary user: root reads and writes everything,
// and the permission cases need the host to say no.
class OrdinaryUser {
 public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  static constexpr unsigned uid = 65534;
  // Gives the tree to the ordinary user, so that only the modes set afterwards say no.
  static void own(const fs::path& root);
  // False when the process is no root to begin with.
  static bool needed();

 private:
  bool switched_;
};

// --- implementation of the template
Session runKeysWith(platform::Machine& machine, std::string_view keys, void (*body)(void*), void* context);

template <typename F>
Session runWithKeys(platform::Machine& machine, std::string_view keys, F f) {
  return runKeysWith(machine, keys, [](void* context) { (*static_cast<F*>(context))(); }, &f);
}

}  // namespace robustness
