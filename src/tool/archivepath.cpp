/*
 * Finds where a path leaves the host's files and enters an archive, and unpacks down to the member
 * it names.
 */
#include "tool/archivepath.h"

#include "tool/hostfiles.h"

namespace tool {

namespace {

constexpr std::string_view separator = "//";

}  // namespace

archives::MemberPath splitArchivePath(const std::string& path) {
  archives::MemberPath out;
  size_t from = 0;
  for (;;) {
    size_t at = path.find(separator, from);
    if (at == std::string::npos) {
      out.host = path;
      return out;
    }
    std::string before = path.substr(0, at);
    if (!before.empty() && isRegularFile(before)) {
      out.host = before;
      std::string rest = path.substr(at + separator.size());
      // Each pass cuts one name off the front: inner.zip//elite.trd gives inner.zip, then
      // elite.trd. A path that ends in the separator leaves one empty name.
      for (size_t next; (next = rest.find(separator)) != std::string::npos; rest.erase(0, next + separator.size()))
        out.members.push_back(rest.substr(0, next));
      out.members.push_back(rest);
      return out;
    }
    from = at + 1;
  }
}

bool unpackPath(const std::string& path, std::vector<uint8_t> hostBytes, archives::Unpacked& out, std::string& why) {
  return archives::unpackMembers(splitArchivePath(path), std::move(hostBytes), out, why);
}

}  // namespace tool
