#pragma once
// The members of a zip, each read as a source of its own, for the commands that list them.
#include <functional>
#include <string>

#include "tool/source.h"

namespace tool {

// Calls each with every member of the zip in archive, in the order it holds them, as a
// Source whose path is ARCHIVE//MEMBER: a container, read (or damaged, or too large, with
// the reason as its problem); a compressed file, as the file it holds; any other file, as
// one of unknown format. A zip inside goes member by member in turn, down to
// maxArchiveDepth counted from the outermost archive of the path (archive.archiveLevel).
// each is given the member and, when it is no container, the one-line reason; it gives the
// member's JSON object (or nothing), which the archive's object, returned, lists under
// "members". False in damaged when the archive's own structure broke off (the members
// before are given). Once done is set (by each), no further member is read.
std::string forEachMemberSource(const Source& archive,
                                const std::function<std::string(const Source&, const std::string& why)>& each,
                                std::string& damaged, const bool* done = nullptr);

}  // namespace tool
