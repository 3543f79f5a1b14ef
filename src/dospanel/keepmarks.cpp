/*
 * Collects the host paths of marked rows, rebuilds the list, then marks through setDosMark so that
 * the selection totals follow.
 */
#include "dospanel/keepmarks.h"

#include <filesystem>
#include <optional>
#include <set>

#include "doslist/scan.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "platform/machine.h"

void rescanKeepingMarks(Panel& panel) {
  const platform::dos::Dos& dos = platform::machine().dos;
  std::set<std::filesystem::path> marked;
  for (uint16_t i = 1; i <= panel.dosCount; ++i)
    if (panel.dosRow(i).selected)
      if (std::optional<std::filesystem::path> host = dos.hostPath(panel.entryPath(i))) marked.insert(*host);
  // The marks must be collected before the scan refills the rows.
  scanDirectory(panel);
  sortDosEntries(panel);
  if (marked.empty()) return;
  for (uint16_t i = 1; i <= panel.dosCount; ++i) {
    // A directory row is not marked again, even if it was before.
    if (panel.dosRow(i).kind == Subdir) continue;
    std::optional<std::filesystem::path> host = dos.hostPath(panel.entryPath(i));
    if (host && marked.contains(*host)) setDosMark(panel, i, true);
  }
}
