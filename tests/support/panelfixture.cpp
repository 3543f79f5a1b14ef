/*
 * Brings a panel to a known listing by scanning and then sorting a directory, looks up DOS rows by
 * file name and marks image rows.
 */
#include "support/panelfixture.h"

#include <gtest/gtest.h>

#include "doslist/scan.h"
#include "doslist/sort.h"
#include "panel/selection.h"

namespace testing_support {

void showDirectory(Panel& panel, std::string_view directory) {
  panel.mode = dosMode;
  panel.path = "C:\\" + std::string(directory) + (directory.empty() ? "" : "\\");
  panel.dosCursor = 0;
  // Mode and path are set first, since the scan is given nothing but the panel.
  scanDirectory(panel);
  sortDosEntries(panel);
  panel.dosCursor = panel.dosCount > 0 ? 1 : 0;
  panel.dosTop = 1;
}

uint16_t rowOf(const Panel& panel, std::string_view fileName) {
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (panel.entryFileName(i) == fileName) return i;
  ADD_FAILURE() << "no row " << fileName << " in " << panel.path;
  return 0;
}

void selectImageRow(Panel& panel, uint16_t i) { setImageMark(panel, i, true); }

}  // namespace testing_support
