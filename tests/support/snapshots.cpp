/*
 * Cuts rectangles out of the snapshots a run left behind. Text is split into lines and then into
 * UTF-8 characters, so that columns count cells and not bytes; attributes are cut by position, two
 * digits a cell. Both corners of a rectangle are inclusive, and a row the snapshot lacks throws
 * from at().
 */
#include "support/snapshots.h"

#include <sstream>

namespace testing_support {

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::vector<std::string> utf8Characters(std::string_view line) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < line.size();) {
    unsigned char lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length, 0xE2 for example 3. A stray continuation byte counts as one
    // character, so the loop still moves on.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    characters.emplace_back(line.substr(i, length));
    i += length;
  }
  return characters;
}

std::vector<std::string> snapshotCells(const RunResult& result, int n, int x0, int y0, int x1, int y1) {
  std::vector<std::string> all = textLines(result.snapshotText(n)), out;
  for (int y = y0; y <= y1; ++y) {
    std::vector<std::string> characters = utf8Characters(all.at(y));
    std::string cells;
    // A line that ends before x1 gives a shorter string, not an exception.
    for (int x = x0; x <= x1 && x < static_cast<int>(characters.size()); ++x) cells += characters[x];
    out.push_back(cells);
  }
  return out;
}

std::vector<std::string> snapshotAttributeCells(const RunResult& result, int n, int x0, int y0, int x1, int y1) {
  std::vector<std::string> all = textLines(result.snapshotAttributes(n)), out;
  // Columns 2 to 4 are the six digits from position 4.
  for (int y = y0; y <= y1; ++y) out.push_back(all.at(y).substr(x0 * 2, (x1 - x0 + 1) * 2));
  return out;
}

int snapshotAttribute(const RunResult& result, int n, int x, int y) {
  return std::stoi(snapshotAttributeCells(result, n, x, y, x, y).at(0), nullptr, 16);
}

std::string snapshotAttributeGrid(const RunResult& result, int n, int x0, int y0, int x1, int y1,
                                  const std::map<int, char>& legend) {
  std::string out;
  for (const std::string& row : snapshotAttributeCells(result, n, x0, y0, x1, y1)) {
    for (size_t i = 0; i + 1 < row.size(); i += 2) {
      // The digits are read as hexadecimal, so "1F" is looked up in the legend as 31.
      auto found = legend.find(std::stoi(row.substr(i, 2), nullptr, 16));
      out.push_back(found == legend.end() ? '?' : found->second);
    }
    out += "\n";
  }
  return out;
}

}  // namespace testing_support
