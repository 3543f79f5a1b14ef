#pragma once
// Which files of a container a command works on: those its NAME patterns match, and records
// picked by the index ls gives them (--index), which tells apart two files of one name.
#include <string>
#include <vector>

#include "tool/command.h"
#include "tool/source.h"

namespace tool {

struct Selection {
  std::vector<std::string> patterns;
  std::vector<int> indexes;
  bool empty() const { return patterns.empty() && indexes.empty(); }
};

// The NAMEs are the positional arguments from first on; the indexes come from --index, a
// comma list given once or more. False with the reason for an index that is no number.
bool readSelection(const Args& args, size_t first, Selection& selection, std::string& why);
// The live files that a pattern matches or an index picks, each once and in catalogue order,
// or every live file when the selection is empty. Each pattern that matched nothing, and
// each index of no live file (as "--index N"), is named in unmatched.
std::vector<const ZxFile*> selectedFiles(const Container& container, const Selection& selection,
                                         std::vector<std::string>& unmatched);

}  // namespace tool
