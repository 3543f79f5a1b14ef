#include "tool/archivepath.h"

#include "tool/hostfiles.h"

namespace tool {

namespace {

constexpr std::string_view separator = "//";

// The member called name, read out of archive; false with why when it is not there or
// could not be read.
bool takeMember(const std::vector<uint8_t>& archive, const std::string& archiveName, const std::string& name,
                std::vector<uint8_t>& bytes, std::string& why, bool& missing) {
  bool found = false;
  archives::ArchiveRead read =
      archives::forEachMember(archive, maxMemberBytes, archives::plainNameOf(archiveName), [&](archives::Member& m) {
        if (m.name != name) return true;
        found = true;
        if (m.problem.empty())
          bytes = std::move(m.bytes);
        else
          why = archiveName + "//" + name + ": " + m.problem;
        return false;
      });
  if (!found && !read.ok) {
    why = archiveName + ": " + read.problem;
    return false;
  }
  if (!found) {
    why = archiveName + ": no member " + name;
    missing = true;
  }
  return found && why.empty();
}

}  // namespace

ArchivePath splitArchivePath(const std::string& path) {
  ArchivePath out;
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
      for (size_t next; (next = rest.find(separator)) != std::string::npos; rest.erase(0, next + separator.size()))
        out.members.push_back(rest.substr(0, next));
      out.members.push_back(rest);
      return out;
    }
    from = at + 1;
  }
}

bool reachesIntoArchive(const std::string& path, const std::vector<uint8_t>& firstBytes) {
  return archives::archiveKindOf(firstBytes) != archives::ArchiveKind::none ||
         !splitArchivePath(path).members.empty();
}

bool unpackPath(const std::string& path, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why) {
  return unpackMembers(splitArchivePath(path), std::move(hostBytes), out, why);
}

bool unpackMembers(const ArchivePath& split, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why) {
  out.bytes = std::move(hostBytes);
  out.name = split.host;
  out.archive = archives::ArchiveKind::none;
  std::string shown = split.host;  // the path so far, as the user wrote it
  size_t level = 0;
  for (int depth = 0;; ++depth) {
    archives::ArchiveKind kind = archives::archiveKindOf(out.bytes);
    if (kind == archives::ArchiveKind::none) break;
    if (depth == maxArchiveDepth) {
      why = shown + ": archives nested deeper than " + std::to_string(maxArchiveDepth) + " levels";
      return false;
    }
    if (kind == archives::ArchiveKind::zip) {
      if (level == split.members.size()) {
        out.archive = kind;
        return true;
      }
      std::vector<uint8_t> inner;
      if (!takeMember(out.bytes, shown, split.members[level], inner, why, out.missing)) return false;
      out.bytes = std::move(inner);
      out.name = split.members[level];
      shown += "//" + split.members[level];
      ++level;
      continue;
    }
    // A compressed file: its one member is what it stands for, named or not.
    std::string plain = archives::plainNameOf(out.name);
    if (level < split.members.size() && split.members[level] == plain) ++level;
    std::vector<uint8_t> inner;
    if (!takeMember(out.bytes, shown, plain, inner, why, out.missing)) return false;
    out.bytes = std::move(inner);
    out.name = plain;
  }
  if (level < split.members.size()) {
    why = shown + ": is not an archive, so it has no member " + split.members[level];
    out.missing = true;
    return false;
  }
  return true;
}

}  // namespace tool
