#include "archives/unpack.h"

namespace archives {

namespace {

// The member called name, read out of archive; false with why when it is not there or
// could not be read.
bool takeMember(const std::vector<uint8_t>& archive, const std::string& archiveName, const std::string& name,
                std::vector<uint8_t>& bytes, std::string& why, bool& missing) {
  bool found = false;
  ArchiveRead read =
      forEachMember(archive, maxMemberBytes, plainNameOf(archiveName), [&](Member& m) {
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

bool unpackMembers(const MemberPath& split, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why) {
  out.bytes = std::move(hostBytes);
  out.name = split.host;
  out.archive = ArchiveKind::none;
  std::string shown = split.host;  // the path so far, as the user wrote it
  size_t level = 0;
  for (int depth = 0;; ++depth) {
    ArchiveKind kind = archiveKindOf(out.bytes);
    if (kind == ArchiveKind::none) break;
    if (depth == maxArchiveDepth) {
      why = shown + ": archives nested deeper than " + std::to_string(maxArchiveDepth) + " levels";
      return false;
    }
    if (kind == ArchiveKind::zip) {
      if (level == split.members.size()) {
        out.archive = kind;
        out.level = depth + 1;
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
    std::string plain = plainNameOf(out.name);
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

}  // namespace archives
