// The selection totals of a DOS panel: what the selection line shows for very large
// files, and the totals after the marked rows are taken.
#include "panel/selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "doslist/display.h"
#include "panel/panel.h"
#include "support/panelfixture.h"
#include "support/testmachine.h"

namespace {

namespace fs = std::filesystem;

class SelectionTest : public testing_support::MachineTest {
 protected:
  Panel panel{0, 1, 40, 23};

  // Rows of the given sizes (as DOS reports them), all marked.
  void markRows(const std::vector<int32_t>& sizes) {
    panel.dosCount = 0;
    clearDosSelection(panel);
    for (int32_t size : sizes) {
      DosEntry& row = panel.dosRow(++panel.dosCount);
      row = DosEntry{};
      row.name.assign("F" + std::to_string(panel.dosCount));
      row.extension.assign("TAP");
      row.kind = Tape;
      row.size = size;
    }
    for (uint16_t i = 1; i <= panel.dosCount; ++i) setDosMark(panel, i, true);
    panel.dosCursor = 1;
  }
  // The selection line, row y + 20, without the left side of the frame and the blanks round
  // it (the longest lines cover the right side).
  std::string selectionLine() {
    drawDosPanel(panel);
    std::string line = screenRow(panel.y + 20).substr(1, 39);
    if (line.back() == '\xBA') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    return line.substr(line.find_first_not_of(' '));
  }
};

TEST_F(SelectionTest, LargeTotalsAreShownExactlyOrAsTheLargestFigureThatFits) {
  constexpr int32_t largest = 2'147'483'647;  // what DOS reports for any larger file
  struct Case {
    std::vector<int32_t> sizes;
    const char* shown;
  } cases[] = {
      {{2'000'000'000, 2'000'000'000}, "4000000000 bytes in 2 selected files"},
      {{largest, largest}, "4294967294 bytes in 2 selected files"},
      {{largest, largest, largest, largest, largest}, "10737418235 bytes in 5 selected files"},
      {std::vector<int32_t>(12, largest), "25769803764 bytes in 12 selected files"},
      // Wider than the line holds: the total stops at the largest figure that fits.
      {std::vector<int32_t>(999, 1'000'000'000), "9999999999 bytes in 999 selected files"},
      // A four-digit count still leaves ten digits, over the frame's right side.
      {std::vector<int32_t>(1600, 655'360), "1048576000 bytes in 1600 selected files"},
      {std::vector<int32_t>(1000, 1'000'000'000), "9999999999 bytes in 1000 selected files"},
      {std::vector<int32_t>(2500, largest), "9999999999 bytes in 2500 selected files"},
  };
  for (const Case& c : cases) {
    markRows(c.sizes);
    EXPECT_EQ(selectionLine(), c.shown);
    // Unmarking one row gives back exactly what marking it added.
    uint64_t total = std::accumulate(c.sizes.begin(), c.sizes.end(), uint64_t{0});
    setDosMark(panel, 1, false);
    EXPECT_EQ(panel.dosSelectedBytes, total - static_cast<uint64_t>(c.sizes[0]));
    // Taking the marked rows, as F5, F4 and F8 do, leaves the totals at 0.
    std::vector<uint16_t> taken;
    forEachChosenDosRow(panel, [&](uint16_t i) { taken.push_back(i); });
    EXPECT_EQ(taken.size(), c.sizes.size() - 1);
    EXPECT_EQ(panel.dosSelectedCount, 0);
    EXPECT_EQ(panel.dosSelectedBytes, 0u);
    EXPECT_EQ(selectionLine(), "No files selected");
  }
}

// Files of 3 and 5 GiB on the host, as the directory lists them.
TEST_F(SelectionTest, FilesLargerThanDosCountsAreNeverANegativeTotal) {
  for (auto [name, size] : {std::pair{"THREE.TAP", 3ull << 30}, std::pair{"FIVE.TAP", 5ull << 30}}) {
    testing_support::writeFile(drive / name, "");
    fs::resize_file(drive / name, size);  // sparse: nothing is written
  }
  testing_support::showDirectory(panel, "");
  ASSERT_EQ(panel.dosCount, 2);
  for (uint16_t i = 1; i <= 2; ++i) setDosMark(panel, i, true);
  EXPECT_EQ(selectionLine(), "4294967294 bytes in 2 selected files");
}

}  // namespace
