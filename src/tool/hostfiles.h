#pragma once
// What the tool asks of host paths besides reading and writing them (files/hostread.h and
// files/hostwrite.h).
#include <string>

#include "files/hostread.h"
#include "files/hostwrite.h"

namespace tool {

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// The last component of a path.
std::string baseName(const std::string& path);

}  // namespace tool
