/*
 * Supports the robustness tests in three ways: it records directory trees as maps that can be
 * compared, runs the program on scripted keys, and manages the user id the tests run under. A run
 * happens either inside the test process, with a scripted host placed in the machine for its
 * duration, or in the headless binary, whose snapshots and logs are read back from a directory.
 * Both kinds of run give a Session, so a test can judge them alike.
 */
#include "robustness/session.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "frontend/headless/keyscript.h"
#include "shell/program.h"
#include "support/testmachine.h"

namespace robustness {

using testing_support::ProgramExit;

// --- trees of files

namespace {

// Keys are paths relative to root with forward slashes, so trees of two different roots can be
// compared. A directory that cannot be read still has its "<dir>" entry, with nothing below it.
void addEntries(const fs::path& root, const fs::path& directory, Tree& tree) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    std::string name = path.lexically_relative(root).generic_string();
    // Asks about the link itself: following it could lead out of root, or round in a loop if it
    // points to a parent directory.
    fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) {
      tree[name] = "<link> " + fs::read_symlink(path, ec).string();
    } else if (fs::is_directory(status)) {
      tree[name] = "<dir>";
      addEntries(root, path, tree);
    } else if (fs::is_regular_file(status)) {
      tree[name] = testing_support::readFile(path);
    } else {
      // A pipe is recorded without being opened, since reading one blocks until something writes
      // to it.
      tree[name] = fs::is_fifo(status) ? "<fifo>" : "<other>";
    }
  }
}

}  // namespace

Tree treeOf(const fs::path& root) {
  Tree tree;
  addEntries(root, root, tree);
  return tree;
}

// A path is listed once: first those changed or gone, then the new ones. With {A:1, B:2} before
// and {B:3, C:4} after, the result is A, B, C.
std::vector<std::string> differences(const Tree& before, const Tree& after) {
  std::vector<std::string> changed;
  for (const auto& [path, content] : before) {
    auto now = after.find(path);
    if (now == after.end() || now->second != content) changed.push_back(path);
  }
  for (const auto& [path, content] : after)
    if (!before.contains(path)) changed.push_back(path);
  return changed;
}

// Root itself stays. Permissions are restored in a first pass because entries cannot be removed
// from a directory without write permission.
void emptyDirectory(const fs::path& root) {
  std::error_code ec;
  // Cases leave directories read-only or unreadable; the owner may always change that.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator descends only at the next increment, so a directory made readable here is
    // entered in time. Links are passed over because changing permissions through one would alter
    // its target.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
}

// The slash test keeps whole names apart: the prefix "SUB" covers "SUB" and "SUB/GAME.$B" but not
// "SUBWAY".
bool within(const std::string& path, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes)
    if (path == prefix || (path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/'))
      return true;
  return false;
}

// Judges the last component alone and ignores case, so a file inside a directory of such a name
// does not count.
bool isTemporary(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.starts_with("velmora!.");
}

// --- the session host

namespace {

// Closes a message: a plain letter that no panel, box or global key acts on.
constexpr platform::KeyPress dismissKey{'x', 0};
// Lets a file be replaced, as the keys were written when nothing asked.
constexpr platform::KeyPress replaceKey{'y', 0};
// A program that waits this often is not going to reach the end of its keys.
constexpr int mostWaits = 200000;

std::string keyName(const testing_support::ScriptedKey& key) {
  if (key.ctrlBreak) return "Ctrl+Break";
  char text[16];
  if (key.press.character != 0)
    std::snprintf(text, sizeof text, "key=0x%02X", key.press.character);
  else
    std::snprintf(text, sizeof text, "scan=0x%02X", key.press.scanCode);
  return text;
}

std::string trimmedMessage(std::string row) {
  row.erase(0, 1);  // the text starts in column 1
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

}  // namespace

Session runKeysWith(platform::Machine& machine, std::string_view keys, void (*body)(void*), void* context) {
  frontend::KeyScript parsed = frontend::parseKeyScript(keys);
  // Thrown before the machine is touched, so a bad script leaves its host and keyboard as they
  // were.
  if (!parsed.error.empty()) throw std::invalid_argument("key script: " + parsed.error);
  testing_support::ScriptedHost host;
  host.keys.assign(parsed.keys.begin(), parsed.keys.end());
  host.messageAnswer = dismissKey;
  host.replaceAnswer = replaceKey;
  host.mostWaits = mostWaits;
  host.keepsShots = false;
  platform::Host* previous = machine.host;
  machine.host = &host;
  machine.keyboard.clear();
  Session session;
  try {
    body(context);
    // A body that returns sets this flag; one that leaves through ProgramExit sets the exit code
    // instead.
    session.returned = true;
  } catch (const ProgramExit& exit) {
    session.exitCode = exit.code;
  }
  // The scripted host is a local object, so the machine must not keep its address after this call.
  machine.host = previous;
  session.messages = host.messages;
  for (const testing_support::ScriptedKey& key : host.given) {
    if (!session.keys.empty()) session.keys += ' ';
    session.keys += keyName(key);
  }
  return session;
}

Session runProgram(platform::Machine& machine, std::string_view keys) {
  return runWithKeys(machine, keys, [] { runVelmora(); });
}

// --- the headless binary

namespace {

// A snapshot as the headless front end writes it: 25 lines of 80 characters, none of
// them a control character.
bool wholeScreen(const std::string& text) {
  int lines = 0;
  int characters = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      if (characters != platform::screenColumns) return false;
      ++lines;
      characters = 0;
    } else if (c < 0x20 || c == 0x7F) {
      return false;
    } else if ((c & 0xC0) != 0x80) {
      ++characters;  // a UTF-8 sequence counts once
    }
  }
  // A nonzero count here means text after the last newline, so the last row must end with a
  // newline too.
  return lines == platform::screenRows && characters == 0;
}

// The process id keeps parallel test processes apart, the counter the calls within one. Only a
// name is made here.
fs::path freshSnapshotDir() {
  static std::atomic<int> counter{0};
  return fs::temp_directory_path() /
         ("velmora-robust-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

testing_support::RunResult runAsOrdinaryUser(const std::vector<std::string>& arguments, const fs::path& startDir,
                                             const fs::path& snapshots, const fs::path& binary) {
  // Run from a copy in a folder of its own under the temporary directory: the build tree
  // may lie in a folder only root can enter (a clone in a home folder of mode 0700).
  testing_support::TempDir reachable;
  constexpr fs::perms readAndRun = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(reachable.path(), readAndRun);
  fs::path copy = reachable / "velmora";
  fs::copy_file(binary, copy);
  fs::permissions(copy, readAndRun);
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Setting the real, effective and saved ids leaves no way back to root.
    if (setresgid(OrdinaryUser::uid, OrdinaryUser::uid, OrdinaryUser::uid) != 0 ||
        setresuid(OrdinaryUser::uid, OrdinaryUser::uid, OrdinaryUser::uid) != 0)
      _exit(125);
    // Leaves without the parent's exit handlers or a second flush of its buffered output. Just the
    // exit code crosses to the parent; the rest of the result is read from the log files.
    _exit(testing_support::runVelmora(arguments, startDir, snapshots, copy).exitCode);
  }
  int status = 0;
  waitpid(child, &status, 0);
  testing_support::RunResult run;
  // A child ended by signal 11 gives 139, as a shell would report it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.snapshotDir = snapshots;
  run.stdoutText = testing_support::readFile(snapshots / "stdout.log");
  run.stderrText = testing_support::readFile(snapshots / "stderr.log");
  return run;
}

// The user switch applies only under root. The problem kept is the standard error text if there is
// any, otherwise the first malformed snapshot.
Session runHeadless(const fs::path& root, const fs::path& startDir, const std::string& keys,
                    const std::vector<std::string>& extraArguments, bool asOrdinaryUser) {
  fs::path snapshots = freshSnapshotDir();
  std::vector<std::string> arguments = {"--drive", "C:=" + root.string(), "--keys", keys};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  testing_support::RunResult run =
      asOrdinaryUser && OrdinaryUser::needed() ? runAsOrdinaryUser(arguments, startDir, snapshots)
                     : testing_support::runVelmora(arguments, startDir, snapshots);

  Session session;
  session.exitCode = run.exitCode;
  session.keys = keys;
  if (!run.stderrText.empty()) session.problem = "standard error: " + run.stderrText;
  for (int n = 1; n <= run.snapshotCount(); ++n) {
    std::string text = run.snapshotText(n);
    if (!wholeScreen(text) && session.problem.empty()) session.problem = "snapshot " + std::to_string(n) + ":\n" + text;
    // A message still on screen in several snapshots is recorded once for each.
    if (run.snapshotAttributes(n).starts_with("4F")) session.messages.push_back(trimmedMessage(text.substr(0, text.find('\n'))));
  }
  std::error_code ec;
  fs::remove_all(snapshots, ec);
  return session;
}

// --- messages

bool isSystemMessage(std::string_view text) {
  // Texts are matched byte for byte, so entries must keep the program's own spelling. Lower the
  // size when removing one: a leftover empty entry would accept an empty text.
  static constexpr std::array<std::string_view, 20> messages = {
      "I/O error.",
      "I/O Error.",
      "I/O Error",
      "Can`t do this with this kind of file.",
      "The new disk image could not be created.",
      "To many files in TRD file.",
      "No free space in TRD file.",
      "Read file falure.",
      "More than 2500 files here: only the first 2500 are listed.",
      "Crack no good.",
      "Crack no good today.",
      "Some crack will BAD.",
      "Some crack is BAD  B*D <- It`s smail.",
      "BAD Crack for you.",
      "Extract from what ? (It`s hobeta file).",
      "This file allready extract.",
      "Can`t pack TRD file: it is left as it was.",
      "You have some problems whit crack :)",
      "The image file is gone.",
      "You can`t delete directory.",
  };
  for (std::string_view message : messages)
    if (text == message) return true;
  // Compared by its start, as what follows varies.
  return text.starts_with("Can`t read some file: ");
}

// --- the ordinary user

// Run by anyone else, the tests are an ordinary user already.
bool OrdinaryUser::needed() { return geteuid() == 0; }

// Only the effective id changes; the real id stays root, which lets the destructor switch back.
OrdinaryUser::OrdinaryUser() : switched_(needed()) {
  if (switched_ && seteuid(uid) != 0) throw std::runtime_error("seteuid");
}

// Relies on the stored flag, because needed() answers false while the switch is in force.
OrdinaryUser::~OrdinaryUser() {
  if (switched_ && seteuid(0) != 0) std::abort();  // every later test would run as the wrong user
}

// Call it before constructing an OrdinaryUser: afterwards needed() is false and nothing would be
// given. lchown changes a link itself, not its target.
void OrdinaryUser::own(const fs::path& root) {
  if (!needed()) return;
  auto give = [](const fs::path& path) {
    if (lchown(path.c_str(), uid, uid) != 0) throw std::runtime_error("lchown " + path.string());
  };
  give(root);
  for (auto& entry : fs::recursive_directory_iterator(root)) give(entry.path());
}

}  // namespace robustness
