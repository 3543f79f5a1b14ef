#pragma once
// Archives and compressed files (zip; gzip, bzip2 and xz of one file) read in memory,
// member by member, through libarchive. Nothing here touches a file: the archive's bytes
// come in, each member's bytes go out, and no member grows past the bound it is given.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archives {

enum class ArchiveKind : uint8_t { none, zip, gzip, bzip2, xz };

// The kind of archive the bytes start like, by its signature alone.
ArchiveKind archiveKindOf(std::span<const uint8_t> bytes);
// "zip", "gzip", "bzip2", "xz".
const char* archiveKindName(ArchiveKind kind);

struct Member {
  std::string name;            // its path inside the archive, as the archive stores it
  std::vector<uint8_t> bytes;  // all of it, when problem is empty
  std::string problem;         // why its bytes could not be read whole (damaged, too large)
};

struct ArchiveRead {
  bool ok = false;       // the archive's own structure could be followed to its end
  std::string problem;   // why not
};

// Calls visit with each file member in the order the archive holds them (directories and
// links are passed over); a member's bytes are let go once visit returns. visit returns
// false to stop. A member larger than maxMemberBytes is given with a problem and no bytes.
// A compressed file (gzip, bzip2, xz) is one member, named
// plainName: the archive's own name without its compression extension.
ArchiveRead forEachMember(std::span<const uint8_t> archive, size_t maxMemberBytes, std::string_view plainName,
                          const std::function<bool(Member&)>& visit);

// The name a single compressed file's content goes by: "life.tap" for "life.tap.gz".
std::string plainNameOf(std::string_view archiveName);

}  // namespace archives
