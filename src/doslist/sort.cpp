// Ordering the rows by kind, extension and name.
//
// The order is the one an exchange sort gives: for each position i, and each later
// position j in turn, rows i and j are exchanged when row i must follow row j. That
// rule is the plain key order except for a ".." row, which never follows a row of its
// own kind and extension. Where the rule is a strict total order on the rows (no two
// rows with the same key, no name below ".." beside a ".." row of its group) every
// sorting method gives the same result, so the rows are sorted by key in n log n.
// Where it is not, only the exchange itself decides the order, and its passes are run
// one by one until what is left is such a list again.
#include "doslist/sort.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "panel/panel.h"

namespace {

constexpr std::string_view parentName = "..";

// Byte by byte as unsigned values, a prefix first: std::string_view's comparison.
bool keyLess(const DosEntry& a, const DosEntry& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  int extension = a.extension.view().compare(b.extension.view());
  if (extension != 0) return extension < 0;
  return a.name.view() < b.name.view();
}

bool sameGroup(const DosEntry& a, const DosEntry& b) {
  return a.kind == b.kind && a.extension.view() == b.extension.view();
}

// The exchange rule: the earlier row a must follow the later row b.
bool mustFollow(const DosEntry& a, const DosEntry& b) {
  if (!sameGroup(a, b)) return keyLess(b, a);
  return a.name.view() != parentName && b.name.view() < a.name.view();
}

// One pass of the exchange sort: rows[0] becomes the row the pass leaves there.
void exchangePass(DosEntry* rows, int count) {
  for (int j = 1; j < count; ++j) {
    if (mustFollow(rows[0], rows[j])) {
      DosEntry held = rows[0];
      rows[0] = rows[j];
      rows[j] = held;
    }
  }
}

// Rows hold at most maxDosEntries; the order is worked out here, not allocated per call.
uint16_t order[maxDosEntries];

// Sorts the rows by key when that gives the exchange sort's result; false, rows untouched,
// when it may not.
bool sortByKey(DosEntry* rows, int count) {
  std::iota(order, order + count, uint16_t{0});
  std::sort(order, order + count, [rows](uint16_t a, uint16_t b) { return keyLess(rows[a], rows[b]); });
  for (int k = 1; k < count; ++k) {
    const DosEntry& before = rows[order[k - 1]];
    const DosEntry& row = rows[order[k]];
    if (!keyLess(before, row)) return false;  // two rows with one key
    // Names below ".." in its group sort just ahead of it.
    if (row.name.view() == parentName && sameGroup(before, row)) return false;
  }
  // Put each row in its place, following the cycles of the permutation with one spare row.
  for (int k = 0; k < count; ++k) {
    if (order[k] == k) continue;
    DosEntry held = rows[k];
    int j = k;
    while (order[j] != k) {
      int from = order[j];
      rows[j] = rows[from];
      order[j] = static_cast<uint16_t>(j);
      j = from;
    }
    rows[j] = held;
    order[j] = static_cast<uint16_t>(j);
  }
  return true;
}

}  // namespace

void sortDosEntries(Panel& panel) {
  DosEntry* rows = panel.dosEntries;
  int count = panel.dosCount;
  // The passes from position first on touch only the rows from first on.
  bool tryKeys = true;
  for (int first = 0; count - first >= 2; ++first) {
    if (tryKeys && sortByKey(rows + first, count - first)) return;
    exchangePass(rows + first, count - first);
    // Tried again when a ".." row has found its place, the usual reason it failed.
    tryKeys = rows[first].name.view() == parentName;
  }
}
