// A copy of the real Spectrum files: every file listed by what it holds, long host names
// by their 8.3 aliases, and each alias leading back to its own file.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dospaneltest.h"
#include "support/panelfixture.h"
#include "platform/machine.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// What the directory listing should make of a host file, worked out from its bytes:
// "kind fileCount", or "" when it is left out.
std::string expectedRow(const fs::path& file) {
  std::string bytes = readFile(file);
  size_t size = bytes.size();
  if (size == 655360) return "1 " + std::to_string(static_cast<uint8_t>(bytes[2048 + 228]));
  if (size == 6912 || size == 6144) return "5 1";
  if (size <= 17) return "";
  uint16_t check = testing_support::hobetaCheckValue(bytes);
  if (static_cast<uint8_t>(bytes[15]) == (check & 0xFF) && static_cast<uint8_t>(bytes[16]) == (check >> 8)) return "2 1";
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::toupper(c); });
  if (extension == ".TAP") return "3 0";
  if (extension == ".SPC") return "4 0";
  if (extension == ".Z80") return "6 0";
  return "";
}

bool is83(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && extension.size() <= 3 && extension.find('.') == std::string::npos;
}

std::string readThroughDos(platform::dos::Dos& dos, const std::string& path) {
  platform::dos::Handle handle = 0;
  if (!dos.open(path, platform::dos::OpenMode::read, handle)) return "<cannot open>";
  std::string bytes;
  char buffer[65536];
  uint32_t done = 0;
  while (dos.read(handle, buffer, sizeof buffer, done) && done > 0) bytes.append(buffer, done);
  dos.close(handle);
  return bytes;
}

class RealFilesTest : public DosPanelTest {};

TEST_F(RealFilesTest, EveryFixtureIsListedByWhatItHolds) {
  REQUIRE_FIXTURES();
  const std::vector<std::string> folders = {"trd", "scl", "hobeta", "scr", "tap", "z80"};
  makeDir("FIX");
  for (const std::string& folder : folders) testing_support::copyFixture(folder, drive / "FIX");
  show("FIX");
  EXPECT_EQ(listing(), (std::vector<std::string>{".. 0 0", "HOBETA 0 0", "SCL 0 0", "SCR 0 0", "TAP 0 0",
                                                 "TRD 0 0", "Z80 0 0"}));

  std::map<std::string, int> kinds;  // rows of each kind over all folders
  int aliases = 0;
  for (const std::string& folder : folders) {
    std::string upper = folder;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    show("FIX\\" + upper);
    // Every row stands for one host file, which it opens, and is classified as its bytes say.
    std::set<fs::path> listed;
    for (uint16_t i = 2; i <= panel.dosCount; ++i) {
      const DosEntry& row = panel.dosRow(i);
      std::string dosName = panel.entryPath(i);
      auto host = machine.dos.hostPath(dosName);
      ASSERT_TRUE(host.has_value()) << dosName;
      std::string hostName = host->filename().string();
      EXPECT_TRUE(listed.insert(*host).second) << dosName << " twice";
      EXPECT_EQ(std::to_string(row.kind) + " " + std::to_string(row.fileCount), expectedRow(*host)) << hostName;
      int32_t size = row.size;  // the rows are packed: no reference to the field
      EXPECT_EQ(size, static_cast<int32_t>(fs::file_size(*host))) << hostName;
      EXPECT_EQ(readThroughDos(machine.dos, dosName), readFile(*host)) << dosName << " is not " << hostName;
      if (!is83(hostName)) {
        ++aliases;
        EXPECT_NE(row.name.view().find('~'), std::string_view::npos) << hostName << " as " << dosName;
      }
      ++kinds[std::to_string(row.kind)];
    }
    // And no host file that should be listed is missing.
    for (auto& entry : fs::directory_iterator(drive / "FIX" / folder))
      if (!expectedRow(entry.path()).empty()) {
        EXPECT_TRUE(listed.count(entry.path())) << entry.path().filename();
      }
  }
  EXPECT_GT(aliases, 20);

  // A few by name, as their sources describe them.
  auto rowText = [&](std::string_view name) {
    uint16_t row = rowOf(name);
    return row ? listing()[row - 1] : std::string("<missing>");
  };
  show("FIX\\TRD");
  EXPECT_EQ(rowText("DISK2.TRD"), "DISK2.TRD 1 63");
  EXPECT_EQ(rowOf("ENJOY.TRD"), 0);     // cut short: no image, no Hobeta header
  EXPECT_EQ(rowOf("CSCFINAL.TRD"), 0);
  show("FIX\\SCR");
  EXPECT_EQ(rowText("LAYOUT.SCR"), "LAYOUT.SCR 5 1");
  EXPECT_EQ(rowOf("U3.SCR"), 0);        // 7,040 bytes
  show("FIX\\HOBETA");
  EXPECT_EQ(rowText("UMT2_3.$B"), "UMT2_3.$B 2 1");
  EXPECT_EQ(rowText("PSM_BO~1.$B"), "PSM_BO~1.$B 2 1");  // psm_boot2.$b
  EXPECT_EQ(rowOf("PSM_BOOT.$B"), 0);  // its check value does not match
  show("FIX\\TAP");
  EXPECT_EQ(rowText("LIFE.TAP"), "LIFE.TAP 3 0");
  for (const char* kind : {"1", "2", "3", "5", "6"}) EXPECT_GT(kinds[kind], 0) << kind;
}

}  // namespace
}  // namespace dospanel_test
