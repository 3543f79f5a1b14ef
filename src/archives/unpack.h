#pragma once
// A file reached through the archives it lies in: the member named at each level taken
// out, and a compressed file taken for the one file it holds, all in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/archive.h"

namespace archives {

// Archives inside archives, down to a TRD in a zip in a zip, and no deeper.
constexpr int maxArchiveDepth = 3;
// The most any one member unpacked from an archive may hold.
constexpr size_t maxMemberBytes = 16u << 20;

struct MemberPath {
  std::string host;                  // the outermost file, as it is named
  std::vector<std::string> members;  // the member named at each level inside it
};

// What unpacking gave.
struct Unpacked {
  std::vector<uint8_t> bytes;   // of the innermost file the path names
  std::string name;             // its own name (the member's, or the outer file's)
  ArchiveKind archive = ArchiveKind::none;  // a zip named without a member
  int level = 0;                // that zip's depth: 1 outermost, maxArchiveDepth at most
  bool missing = false;         // it failed for a member that is not there
};

// Goes from the bytes of path.host down through the members path names, unpacking
// compressed files on the way. False, with the one-line reason in why (the path as far as
// it got, and what went wrong), when a member is missing, damaged or too large, an
// archive is damaged, or archives nest deeper than maxArchiveDepth.
bool unpackMembers(const MemberPath& path, std::vector<uint8_t> hostBytes, Unpacked& out, std::string& why);

}  // namespace archives
