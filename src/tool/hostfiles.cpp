/*
 * Answers questions about host paths: the tests ask the file system afresh and take any failure as
 * no, while baseName only cuts the string.
 */
#include "tool/hostfiles.h"

#include <sys/stat.h>

namespace tool {

// lstat looks at a link itself, so a dangling link still counts as existing.
bool pathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tool
