/*
 * Helpers that put a panel into a known state through the program's own scan, sort and mark
 * routines, and that read the message row or build header bytes for comparison.
 */
#include "support/panelfixture.h"

#include <gtest/gtest.h>

#include "doslist/scan.h"
#include "panel/selection.h"

namespace testing_support {

void showDirectory(Panel& panel, std::string_view directory) {
  panel.mode = dosMode;
  panel.path = "C:\\" + std::string(directory) + (directory.empty() ? "" : "\\");
  panel.dosCursor = 0;
  scanDirectory(panel);
  sortDosEntries(panel);
  // Row numbers start at 1, so 0 stands for no row when the list is empty.
  panel.dosCursor = panel.dosCount > 0 ? 1 : 0;
  panel.dosTop = 1;
}

uint16_t rowOf(const Panel& panel, std::string_view fileName) {
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (panel.entryFileName(i) == fileName) return i;
  // ADD_FAILURE does not stop the test, so the caller goes on with row 0.
  ADD_FAILURE() << "no row " << fileName << " in " << panel.path;
  return 0;
}

void selectImageRow(Panel& panel, uint16_t i) { setImageMark(panel, i, true); }

std::string messageRowText(const platform::Machine& machine) {
  std::string row;
  int start = machine.video.displayStart();
  for (int x = 1; x < platform::screenColumns; ++x) row.push_back(static_cast<char>(machine.video.text[(start + x) * 2]));
  // On a blank row the search gives npos, and npos + 1 wraps to 0, which erases everything.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string fileHeader(std::string_view name8, char type, uint16_t start, uint16_t length) {
  std::string header(name8.substr(0, 8));
  header.resize(8, ' ');
  header.push_back(type);
  for (uint16_t word : {start, length}) {
    header.push_back(static_cast<char>(word & 0xFF));
    header.push_back(static_cast<char>(word >> 8));
  }
  return header;
}

uint16_t hobetaCheckValue(std::string_view header15) {
  unsigned sum = 0;
  for (int i = 0; i < 15; ++i) sum += static_cast<uint8_t>(header15[i]);
  // The cast keeps the low 16 bits: fifteen FFh bytes sum to 3825, and 3825 * 257 + 105 = 983130
  // becomes 90.
  return static_cast<uint16_t>(sum * 257 + 105);
}

}  // namespace testing_support
