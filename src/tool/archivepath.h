#pragma once
// Paths that reach into archives. "set.zip//games/elite.trd" is the member games/elite.trd
// of the zip set.zip, and "outer.zip//inner.zip//elite.trd" goes one archive further. The
// split is made only where the part before "//" names a regular file: a file has no
// children, so no real path is ever taken for a member. A gzip, bzip2 or xz file stands
// for the one file it compresses, with or without "//" after it.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/archive.h"

namespace tool {

// Archives inside archives, down to a TRD in a zip in a zip, and no deeper.
constexpr int maxArchiveDepth = 3;
// The most an archive file, and any one member unpacked from it, may hold in memory.
constexpr size_t maxArchiveBytes = 256u << 20;
constexpr size_t maxMemberBytes = 16u << 20;

struct ArchivePath {
  std::string host;                  // the host file
  std::vector<std::string> members;  // the member named at each level inside it
};

ArchivePath splitArchivePath(const std::string& path);
// True when the path names a member inside an archive or a file that is an archive.
bool reachesIntoArchive(const std::string& path, const std::vector<uint8_t>& firstBytes);

// What reading a path through its archives gave.
struct Unpacked {
  std::vector<uint8_t> bytes;   // of the innermost file the path names
  std::string name;             // its own name (the member's, or the host file's)
  archives::ArchiveKind archive = archives::ArchiveKind::none;  // a zip named without a member
  bool missing = false;         // unpackPath failed for a member that is not there
};

// Reads the path's host file (its bytes already read in hostBytes) down through the
// members the path names, unpacking compressed files on the way. False, with the one-line
// reason in why, when a member is missing, damaged or too large, or an archive is.
bool unpackPath(const std::string& path, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why);
// The same for a path already split, whose host is only a name (it is not looked up).
bool unpackMembers(const ArchivePath& split, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why);

}  // namespace tool
