/*
 * Gives tests a private drive, an in-process machine and a way to run the built program as a child
 * process. MachineTest mounts its temporary directory as C:, hooks in the scripted host and keeps
 * the machine installed until the test ends. runVelmora instead starts the binary through
 * runProcess, waits for it and reads its logs back from disk; the numbered snapshot files are read
 * when a test asks for them.
 */
#include "support/testmachine.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The process id separates test programs running at once, the counter separates directories
  // within one of them.
  static std::atomic<int> counter{0};
  std::ostringstream name;
  name << "velmora-test-" << getpid() << "-" << counter++;
  path_ = fs::temp_directory_path() / name.str();
  // A directory left by an earlier process with the same id would otherwise bring its files along.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The file system calls here take an error code, because an exception leaving a destructor would
  // end the test program.
  std::error_code ec;
  // Tests make files and folders read-only; give the owner write access back first.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Setting permissions follows a link, so links are passed over to leave targets outside the
    // tree as they are.
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

MachineTest::MachineTest() {
  machine.dos.mount('C', drive.path(), platform::dos::HostDriveKind::fixed);
  machine.dos.setCurrentFromHost(drive.path());
  machine.host = &host;
  platform::installMachine(&machine);
}

// Runs before the members are destroyed, so the pointer is withdrawn while the machine still
// exists.
MachineTest::~MachineTest() { platform::installMachine(nullptr); }

void MachineTest::press(uint8_t character, uint8_t scanCode) { machine.keyboard.push({character, scanCode}); }

void MachineTest::type(std::string_view text) {
  for (char c : text) press(static_cast<uint8_t>(c));
}

std::string MachineTest::screenRow(int row) const {
  std::string line;
  int start = machine.video.displayStart();
  for (int x = 0; x < platform::screenColumns; ++x) {
    int cell = start + row * platform::screenColumns + x;
    // The display start can push the lower rows past the text memory; those cells read as blanks.
    line.push_back(cell * 2 < platform::textMemorySize ? static_cast<char>(machine.video.text[cell * 2]) : ' ');
  }
  return line;
}

std::string MachineTest::screenText() const {
  std::string text;
  for (int row = 0; row < platform::screenRows; ++row) text += screenRow(row) + "\n";
  return text;
}

uint8_t MachineTest::attributeAt(int x, int y) const {
  int cell = machine.video.displayStart() + y * platform::screenColumns + x;
  return machine.video.text[cell * 2 + 1];
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path fixturesDir() { return fs::path(VELMORA_FIXTURES); }

bool haveFixtures() { return fs::is_directory(fixturesDir()); }

std::string fixturesSkipped() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Named by suite (without the prefix of a parameterized one) and test, one file a test.
  std::string suite = test->test_suite_name();
  // Without a slash rfind gives npos, and npos + 1 is 0, which keeps the whole suite name. Suite
  // All/Screen with test Draws/2 gives Screen.Draws_2 after the replacement below.
  std::string name = suite.substr(suite.rfind('/') + 1) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  std::error_code ec;
  fs::create_directories(VELMORA_FIXTURE_SKIPS, ec);
  writeFile(fs::path(VELMORA_FIXTURE_SKIPS) / name, "");
  return "needs the fixture folder " + fixturesDir().string();
}

fs::path copyFixture(std::string_view relative, const fs::path& dir) {
  fs::path source = fixturesDir() / std::string(relative);
  fs::path target = dir / source.filename();
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The shared fixtures are read-only; the copies are the tests' own.
  std::error_code ec;
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (fs::is_directory(target))
    for (auto& entry : fs::recursive_directory_iterator(target))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  return target;
}

namespace {
std::string snapshotName(const fs::path& dir, int n, const char* extension) {
  std::ostringstream name;
  name << std::setw(4) << std::setfill('0') << n << extension;
  return (dir / name.str()).string();
}
}  // namespace

std::string RunResult::snapshotText(int n) const { return readFile(snapshotName(snapshotDir, n, ".txt")); }
std::string RunResult::snapshotAttributes(int n) const { return readFile(snapshotName(snapshotDir, n, ".attr")); }
int RunResult::snapshotCount() const {
  // Counts up from 1 and stops at the first missing text file, so a gap hides later snapshots.
  int n = 0;
  while (fs::exists(snapshotName(snapshotDir, n + 1, ".txt"))) ++n;
  return n;
}

int runProcess(std::vector<std::string> argv, const fs::path& workingDir, const fs::path& in, const fs::path& out,
               const fs::path& err, unsigned alarmSeconds) {
  pid_t pid = fork();
  if (pid == 0) {
    // The child changes directory before opening, so relative in, out and err are taken from
    // workingDir. It leaves with _exit so that buffers and exit handlers copied from the parent
    // don't run a second time; 126 means the setup failed.
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    int i = in.empty() ? 0 : open(in.c_str(), O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || e < 0) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (alarmSeconds != 0) alarm(alarmSeconds);  // kept across exec
    std::vector<char*> pointers;
    // The pointers lead into argv's own strings, which stay alive until execv replaces the
    // process; the list must end in a null pointer.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    // Reached only when execv failed.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by its alarm (SIGALRM, 14 on Linux) gives 128 + 14 = 142.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runVelmora(const std::vector<std::string>& arguments, const fs::path& workingDir,
                     const fs::path& snapshotDir, const fs::path& binary) {
  RunResult result;
  result.snapshotDir = snapshotDir;
  // The logs go into this directory too, so it must exist before the child opens them.
  fs::create_directories(snapshotDir);
  fs::path out = snapshotDir / "stdout.log";
  fs::path err = snapshotDir / "stderr.log";
  std::vector<std::string> args = {binary.string(), "--headless", "--snapshot-dir", snapshotDir.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  result.exitCode = runProcess(std::move(args), workingDir, {}, out, err);
  result.stdoutText = readFile(out);
  result.stderrText = readFile(err);
  return result;
}

}  // namespace testing_support
