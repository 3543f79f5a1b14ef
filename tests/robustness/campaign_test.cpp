// Random keys over copies of real Spectrum files, through the headless binary: a fixed
// seed, a few hundred runs of a few thousand keys. Whatever the keys do, the program never
// crashes or hangs, no image grows past 655,360 bytes, and no file of an image changes
// unless the keys acted on it as a whole:
// - every live file of every image afterwards holds the bytes of a file the run began
//   with (the same file under its own header, or for a header never seen, the bytes of some
//   file of the drive): an add, a copy and a pack move whole files, they never alter one;
// - in the runs whose keys cannot delete (no F8, Del, F4, F2), every live file of every
//   image is still there afterwards, in the same image.

#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "robustness/session.h"
#include "support/testmachine.h"

namespace robustness {
namespace {

using testing_support::readFile;
using testing_support::writeFile;

constexpr size_t imageSize = 655360;
constexpr int runsPerShard = 50;
constexpr int keysPerRun = 2000;
constexpr unsigned hangSeconds = 60;  // far beyond a run's time, even under the sanitizers

// The copies the runs work on: images (among them one whose free-sector pointer lies
// inside a file, and one that claims far more free space than it has), Hobeta, SCL,
// screen, tape and snapshot files, all in one directory so that both panels share it.
constexpr const char* fixtures[] = {
    "trd/ft_pong_main.trd", "trd/atarin.trd",     "trd/example_ft.trd", "trd/zx-format8.trd",
    "hobeta/UMT2_3.$B",     "hobeta/m11.$C",      "hobeta/machined.$b", "hobeta/f_loader.hob",
    "scl/insult.scl",       "scr/saboteur2.scr",  "tap/LIFE.TAP",       "z80/p48k.z80",
};

// Keys with their weights: movement most, the commands that write often enough to pile up.
struct WeightedKey {
  const char* name;
  int weight;
};
constexpr WeightedKey keepingKeys[] = {
    {"Up", 8},     {"Down", 8},    {"PgUp", 1},   {"PgDn", 1},       {"Home", 1},   {"End", 1},    {"Left", 1},
    {"Right", 1},  {"Tab", 3},     {"Enter", 4},  {"Esc", 3},        {"Ins", 3},    {"Space", 1},  {"\"*\"", 1},
    {"\"+\"", 1},  {"\"-\"", 1},   {"F3", 1},     {"F5", 3},         {"F6", 2},     {"F7", 1},     {"\"y\"", 2},
    {"\"n\"", 1},  {"F1", 1},      {"Alt+F1", 1}, {"Alt+F2", 1},     {"Alt+D", 1},  {"\"a\"", 1},  {"\"7\"", 1},
    {"Backspace", 1}, {"Ctrl+Enter", 1},
};
// The rest: deletes, new images (with their Replace question) and the viewers' exports.
constexpr WeightedKey deletingKeys[] = {{"F8", 1}, {"Del", 1}, {"F4", 2}, {"F2", 1}};

std::string randomKeys(std::mt19937& random, bool deleting) {
  std::vector<const char*> pool;
  auto add = [&](const WeightedKey& key) { pool.insert(pool.end(), static_cast<size_t>(key.weight), key.name); };
  for (const WeightedKey& key : keepingKeys) add(key);
  if (deleting)
    for (const WeightedKey& key : deletingKeys) add(key);
  std::string script;
  for (int i = 0; i < keysPerRun; ++i) {
    script += pool[random() % pool.size()];
    script += ' ';
  }
  return script;
}

// --- the files' contents

// A TR-DOS file: name, type, start, length and sector count as a catalogue record gives
// them (14 bytes), and its sectors.
struct SpectrumFile {
  std::string header;
  std::string data;
};

uint16_t lengthOf(const std::string& header) {
  return static_cast<uint16_t>(static_cast<uint8_t>(header[11]) | static_cast<uint8_t>(header[12]) << 8);
}

// The bytes a file's length field covers, within its sectors: what no write may change.
std::string_view body(const SpectrumFile& file) {
  size_t sectors = static_cast<uint8_t>(file.header[13]);
  return std::string_view(file.data).substr(0, std::min<size_t>(lengthOf(file.header), sectors * 256));
}

// The live files of an image: the records before the end marker (or the 128th), less the
// deleted ones.
std::vector<SpectrumFile> liveFiles(const std::string& image) {
  std::vector<SpectrumFile> files;
  for (size_t record = 0; record < 128 && record * 16 + 16 <= image.size(); ++record) {
    std::string_view entry = std::string_view(image).substr(record * 16, 16);
    if (entry[0] == 0) break;
    if (entry[0] == 1) continue;
    size_t sectors = static_cast<uint8_t>(entry[13]);
    size_t at = (static_cast<uint8_t>(entry[15]) * 16 + static_cast<uint8_t>(entry[14])) * 256;
    files.push_back({std::string(entry.substr(0, 14)), at < image.size() ? image.substr(at, sectors * 256) : ""});
  }
  return files;
}

bool isImageName(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".trd") == 0;
}
bool hasExtension(const std::string& path, const char* extension) {
  size_t dot = path.rfind('.');
  return dot != std::string::npos && strcasecmp(path.c_str() + dot, extension) == 0;
}

// Everything the drive held when a run began: the Spectrum files under their headers,
// and every stretch of bytes a file could have been made from.
struct Known {
  std::multimap<std::string, std::string> byHeader;
  std::vector<std::string> blobs;

  explicit Known(const Tree& tree) {
    for (const auto& [path, bytes] : tree) {
      blobs.push_back(bytes);
      if (isImageName(path)) {
        for (const SpectrumFile& file : liveFiles(bytes)) addFile(file);
      } else if (bytes.size() >= 17 && (hasExtension(path, ".hob") || path.find(".$") != std::string::npos)) {
        addFile({bytes.substr(0, 13) + bytes[14], bytes.substr(17)});
      } else if (bytes.starts_with("SINCLAIR") && bytes.size() > 9) {
        size_t count = static_cast<uint8_t>(bytes[8]);
        size_t data = 9 + count * 14;
        for (size_t i = 0; i < count && data <= bytes.size(); ++i) {
          std::string header = bytes.substr(9 + i * 14, 14);
          size_t size = static_cast<uint8_t>(header[13]) * 256;
          addFile({header, bytes.substr(data, size)});
          data += size;
        }
      } else if (hasExtension(path, ".tap")) {
        // Each block's bytes between its flag and its check byte.
        for (size_t at = 0; at + 2 <= bytes.size();) {
          size_t length = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
          if (length >= 2 && at + 2 + length <= bytes.size()) blobs.push_back(bytes.substr(at + 3, length - 2));
          at += 2 + length;
        }
      }
    }
  }

  void addFile(const SpectrumFile& file) {
    if (file.header.size() != 14) return;
    byHeader.emplace(file.header, file.data);
    blobs.push_back(file.data);
  }

  // The file holds what a file of its header held; a header never seen holds the start
  // of some stretch of bytes the drive had.
  bool accounts(const SpectrumFile& file) const {
    std::string_view bytes = body(file);
    auto [from, to] = byHeader.equal_range(file.header);
    if (from != to) {
      for (auto it = from; it != to; ++it)
        if (std::string_view(it->second).substr(0, bytes.size()) == bytes) return true;
      return false;
    }
    for (const std::string& blob : blobs)
      if (blob.size() >= bytes.size() && std::string_view(blob).substr(0, bytes.size()) == bytes) return true;
    return false;
  }
};

std::string describe(const SpectrumFile& file) {
  std::string name = file.header.substr(0, 8);
  return "\"" + name + "\" type " + std::string(1, file.header[8]) + " of " + std::to_string(lengthOf(file.header)) +
         " bytes";
}

// What was wrong with the drive after a run; empty when nothing.
std::string faultsAfter(const Tree& before, const Tree& after, bool deleting) {
  Known known(before);
  std::string faults;
  for (const auto& [path, bytes] : after) {
    if (!isImageName(path)) continue;
    if (bytes.size() > imageSize)
      faults += path + " grew to " + std::to_string(bytes.size()) + " bytes\n";
    for (const SpectrumFile& file : liveFiles(bytes))
      if (!known.accounts(file)) faults += path + ": " + describe(file) + " holds bytes no file had\n";
  }
  if (deleting) return faults;
  for (const auto& [path, bytes] : before) {
    if (!isImageName(path)) continue;
    auto now = after.find(path);
    if (now == after.end()) {
      faults += path + " is gone\n";
      continue;
    }
    std::multiset<std::string> left;
    for (const SpectrumFile& file : liveFiles(now->second)) left.insert(file.header + std::string(body(file)));
    for (const SpectrumFile& file : liveFiles(bytes)) {
      auto it = left.find(file.header + std::string(body(file)));
      if (it == left.end())
        faults += path + ": " + describe(file) + " is lost\n";
      else
        left.erase(it);
    }
  }
  return faults;
}

// --- the runs

struct Outcome {
  int status = -1;  // the exit code, or 128 + the signal
  std::string errors;
};

// The headless binary on C:=root with the keys of the file; a hang is stopped by an alarm.
Outcome runKeys(const fs::path& root, const fs::path& keys, const fs::path& errors) {
  std::vector<std::string> args = {VELMORA_BINARY, "--headless",  "--drive",    "C:=" + root.string(),
                                   "--emulator",   "true",        "--keys-file", keys.string()};
  Outcome outcome;
  // The alarm is kept across exec: SIGALRM ends a run that never ends.
  outcome.status = testing_support::runProcess(std::move(args), root, {}, "/dev/null", errors, hangSeconds);
  outcome.errors = readFile(errors);
  return outcome;
}

struct Shard {
  const char* name;
  bool deleting;
  uint32_t seed;
};

void PrintTo(const Shard& shard, std::ostream* out) { *out << shard.name; }

class Campaign : public ::testing::TestWithParam<Shard> {};

TEST_P(Campaign, RandomKeysNeverCrashHangGrowAnImageOrAlterAFile) {
  REQUIRE_FIXTURES();
  const Shard& shard = GetParam();
  testing_support::TempDir temp;
  fs::path pristine = temp / "pristine";
  fs::path root = temp / "root";
  fs::create_directories(pristine);
  for (const char* fixture : fixtures) testing_support::copyFixture(fixture, pristine);
  const Tree start = treeOf(pristine);

  std::mt19937 random(shard.seed);
  int failedRuns = 0;
  std::string first;  // what went wrong in the first run that failed, with its keys
  for (int run = 0; run < runsPerShard; ++run) {
    std::string keys = randomKeys(random, shard.deleting);
    fs::create_directories(root);
    emptyDirectory(root);
    fs::copy(pristine, root, fs::copy_options::recursive);
    writeFile(temp / "keys", keys);
    Outcome outcome = runKeys(root, temp / "keys", temp / "errors");
    std::string fault;
    if (outcome.status == 128 + SIGALRM)
      fault = "hung\n";
    else if (outcome.status != 3)  // only running out of keys may end a run
      fault = "ended with " + std::to_string(outcome.status) + "\n" + outcome.errors;
    else if (!outcome.errors.empty())
      fault = "standard error: " + outcome.errors;
    else
      fault = faultsAfter(start, treeOf(root), shard.deleting);
    if (fault.empty()) continue;
    if (failedRuns++ == 0) first = "run " + std::to_string(run) + ":\n" + fault + "keys: " + keys;
  }
  EXPECT_EQ(failedRuns, 0) << "of " << runsPerShard << " runs; the first " << first;
}

INSTANTIATE_TEST_SUITE_P(Shards, Campaign,
                         ::testing::Values(Shard{"keeping0", false, 12001}, Shard{"keeping1", false, 12002},
                                           Shard{"deleting0", true, 12003}, Shard{"deleting1", true, 12004}),
                         [](const ::testing::TestParamInfo<Shard>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
