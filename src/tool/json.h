#pragma once
// The one JSON shape of ls, identify and check: an object per container (see the README).
#include <string>
#include <vector>

#include "tool/source.h"

namespace tool {

std::string jsonString(std::string_view text);
// status is "ok", "damaged", "unknown" or "unreadable"; problems only for check.
std::string containerJson(const std::string& path, const std::string& status, const std::string& problem,
                          const Container* container, bool withDeleted, const std::vector<const ZxFile*>* files,
                          const std::vector<std::string>* problems);

}  // namespace tool
