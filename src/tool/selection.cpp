/*
 * Turns NAME arguments and --index into the list of files to work on. readSelection fills a
 * Selection, and selectedFiles resolves it against a container, merging both kinds of pick. The
 * pointers it returns go into container.files, so that array must stay alive and unchanged while
 * they are used.
 */
#include "tool/selection.h"

#include <algorithm>
#include <climits>

#include "tool/rawfile.h"

namespace tool {

bool readSelection(const Args& args, size_t first, Selection& selection, std::string& why) {
  if (first < args.positional.size())
    selection.patterns.assign(args.positional.begin() + static_cast<std::ptrdiff_t>(first), args.positional.end());
  if (!args.has("--index")) return true;
  const std::string list = args.value("--index");
  // The bound includes list.size(), so an empty list or a trailing comma yields an empty piece,
  // which parseNumber refuses.
  for (size_t from = 0; from <= list.size();) {
    size_t comma = std::min(list.find(',', from), list.size());
    long value = 0;
    if (!parseNumber(list.substr(from, comma - from), 0, INT_MAX, value)) {
      why = "--index takes record numbers as ls -l shows them, one or a comma list (3 or 3,7)";
      return false;
    }
    selection.indexes.push_back(static_cast<int>(value));
    from = comma + 1;
  }
  return true;
}

std::vector<const ZxFile*> selectedFiles(const Container& container, const Selection& selection,
                                         std::vector<std::string>& unmatched) {
  std::vector<const ZxFile*> chosen;
  // selectFiles takes an empty pattern list to mean every live file, so it is skipped when only
  // indexes were given.
  if (!selection.patterns.empty() || selection.indexes.empty())
    chosen = selectFiles(container, selection.patterns, false, unmatched);
  for (int index : selection.indexes) {
    auto file = std::find_if(container.files.begin(), container.files.end(),
                             [&](const ZxFile& f) { return f.index == index && !f.deleted; });
    if (file == container.files.end()) unmatched.push_back("--index " + std::to_string(index));
    else chosen.push_back(&*file);
  }
  // The files lie in one array: their addresses are their catalogue order.
  std::sort(chosen.begin(), chosen.end());
  // std::unique drops only equal neighbours, so this relies on the sort; it removes a file picked
  // by both a pattern and an index.
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

}  // namespace tool
