#pragma once
// The presented tests' view of what a host file holds after a write.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/container.h"

namespace presentedtest {

inline std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The names of the container's live files, in order, without their blank padding.
inline std::vector<std::string> liveNames(const Container& container) {
  std::vector<std::string> names;
  for (const ZxFile& f : container.files)
    if (!f.deleted) names.push_back(f.nameBytes.substr(0, f.nameBytes.find(' ')));
  return names;
}

}  // namespace presentedtest
