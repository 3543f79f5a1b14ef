#pragma once
// Reading the headless front end's snapshots back: the text (UTF-8, one line a screen
// row, counted in characters) and the attributes (two hex digits a cell).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/testmachine.h"

namespace testing_support {

std::vector<std::string> textLines(const std::string& text);
// The characters of a UTF-8 line, one string each.
std::vector<std::string> utf8Characters(std::string_view line);

// Snapshot n, rows y0..y1, columns x0..x1: one string a row.
std::vector<std::string> snapshotCells(const RunResult& result, int n, int x0, int y0, int x1, int y1);
// The attributes of the same cells, two hex digits each.
std::vector<std::string> snapshotAttributeCells(const RunResult& result, int n, int x0, int y0, int x1, int y1);
int snapshotAttribute(const RunResult& result, int n, int x, int y);
// The same cells one letter each by the legend ('?' for anything else), a line a row.
std::string snapshotAttributeGrid(const RunResult& result, int n, int x0, int y0, int x1, int y1,
                                  const std::map<int, char>& legend);

}  // namespace testing_support
