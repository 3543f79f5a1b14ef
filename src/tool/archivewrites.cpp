#include "tool/archivewrites.h"

#include <string_view>

#include "archives/archive.h"
#include "tool/archivepath.h"
#include "tool/hostfiles.h"

namespace tool {

namespace {

// The archive that path is or lies in, or nothing.
std::string archiveOf(const std::string& path) {
  if (path == "-") return {};
  archives::MemberPath split = splitArchivePath(path);
  if (!split.members.empty()) return split.host;
  std::vector<uint8_t> first;
  uint64_t size = 0;
  std::string why;
  if (!isRegularFile(path) || !readFilePrefix(path, 16, first, size, why)) return {};
  return archives::archiveKindOf(first) != archives::ArchiveKind::none ? path : std::string();
}

// The files the command writes: its image, its output, or with --fix every image it checks.
std::vector<std::string> writtenPaths(const Command& command, const Args& args) {
  std::string_view name = command.name;
  std::vector<std::string> paths;
  if (name == "put" || name == "rm" || name == "pack" || name == "new") paths.push_back(args.positional[0]);
  if (name == "convert") paths.push_back(args.positional[1]);
  if (name == "check" && args.has("--fix")) paths = args.positional;
  if (args.has("-o")) paths.push_back(args.value("-o"));
  return paths;
}

}  // namespace

int refuseWritesIntoArchives(const Command& command, const Args& args) {
  for (const std::string& path : writtenPaths(command, args)) {
    std::string archive = archiveOf(path);
    if (archive.empty()) continue;
    complain(archive + ": an archive; velmora-tool reads archives but writes into none");
    return exitUsage;
  }
  return exitDone;
}

}  // namespace tool
