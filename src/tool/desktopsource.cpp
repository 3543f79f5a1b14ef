/*
 * Opens a path directly and, if that fails on an archive, searches its members and hands back the
 * first one that reads as a container.
 */
#include "tool/desktopsource.h"

#include "tool/archivemembers.h"
#include "tool/archivepath.h"
#include "tool/hostfiles.h"

namespace tool {

bool openShownSource(const std::string& path, Source& source, std::string& why) {
  source.path = path;
  std::string host = splitArchivePath(path).host;
  if (!isRegularFile(host)) {
    why = host + (pathExists(host) ? ": not a regular file" : ": no such file");
    return false;
  }
  if (openSource(path, source, false, why)) return true;
  if (source.archive == archives::ArchiveKind::none) return false;
  // The archive moves aside so that source can take the member while the walk still reads from
  // zip.
  Source zip = std::move(source);
  source = Source{};
  bool found = false;
  std::string broken;
  forEachMemberSource(
      zip,
      [&](const Source& member, const std::string&) -> std::string {
        if (!found && member.container.result == ReadResult::ok) {
          source = member;
          found = true;
        }
        return {};
      },
      broken, &found);
  // A reason reported by the walk takes precedence over the general message.
  if (!found) why = broken.empty() ? path + ": holds no Spectrum file" : broken;
  return found;
}

}  // namespace tool
