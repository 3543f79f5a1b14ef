/*
 * Sorts a host name by the text after its last dot, without opening the file: a.tar.gz is judged
 * by gz alone.
 */
#include "presented/shownkind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace presented {

ShownKind shownKindOf(std::string_view hostName) {
  size_t dot = hostName.find_last_of('.');
  // The difference counts the dot too, so 4 allows three letters: a.html gives 5 and is none.
  if (dot == std::string_view::npos || hostName.size() - dot > 4) return ShownKind::none;
  std::string extension(hostName.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "scl") return ShownKind::scl;
  if (extension == "trd") return ShownKind::cutImage;
  if (extension == "zip" || extension == "gz" || extension == "bz2" || extension == "xz") return ShownKind::archive;
  return ShownKind::none;
}

}  // namespace presented
