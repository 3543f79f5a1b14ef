#pragma once
// Paths that reach into archives. "set.zip//games/elite.trd" is the member games/elite.trd
// of the zip set.zip, and "outer.zip//inner.zip//elite.trd" goes one archive further. The
// split is made only where the part before "//" names a regular file: a file has no
// children, so no real path is ever taken for a member. A gzip, bzip2 or xz file stands
// for the one file it compresses, with or without "//" after it.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/unpack.h"
#include "tool/hostfiles.h"

namespace tool {

// The most an archive file may hold, read whole into memory.
constexpr ReadBound archiveBound{256u << 20, "an archive"};

archives::MemberPath splitArchivePath(const std::string& path);

// Reads the path's host file (its bytes already read in hostBytes) down through the
// members the path names, as archives::unpackMembers does.
bool unpackPath(const std::string& path, std::vector<uint8_t> hostBytes, archives::Unpacked& out, std::string& why);

}  // namespace tool
