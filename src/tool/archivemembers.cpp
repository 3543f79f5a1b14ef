/*
 * Builds one JSON object for an archive by unpacking its members in turn and handing each to a
 * callback as a source. What a member unpacks to decides its way: another archive goes through the
 * same function again, other content is identified as a container, and a member that cannot be
 * unpacked reaches the callback marked damaged. The callback's objects are then joined, in the
 * archive's order, under a single status.
 */
#include "tool/archivemembers.h"

#include "tool/archivepath.h"
#include "tool/json.h"

namespace tool {

std::string forEachMemberSource(const Source& archive,
                                const std::function<std::string(const Source&, const std::string& why)>& each,
                                std::string& damaged, const bool* done) {
  std::string objects;
  archives::ArchiveRead read = archives::forEachMember(
      archive.bytes, archives::maxMemberBytes, archives::plainNameOf(archive.path), [&](archives::Member& m) {
        Source member;
        member.path = archive.path + "//" + m.name;
        member.readable = true;
        std::string why;
        std::string object;
        if (!m.problem.empty()) {
          member.container.result = ReadResult::damaged;
          member.container.problem = member.path + ": " + m.problem;
          object = each(member, member.container.problem);
        } else {
          archives::Unpacked unpacked;
          if (!archives::unpackMembers(archives::MemberPath{member.path, {}}, std::move(m.bytes), unpacked, why)) {
            member.container.result = ReadResult::damaged;
            member.container.problem = why;
            object = each(member, why);
          } else if (unpacked.archive != archives::ArchiveKind::none) {
            member.archive = unpacked.archive;
            member.archiveLevel = archive.archiveLevel + 1;
            member.bytes = std::move(unpacked.bytes);
            // An archive exactly at the limit is still opened. One level further its kind is
            // cleared, so the callback gets a damaged member and no archive.
            if (member.archiveLevel > archives::maxArchiveDepth) {
              member.archive = archives::ArchiveKind::none;
              member.container.result = ReadResult::damaged;
              member.container.problem =
                  member.path + ": archives nested deeper than " + std::to_string(archives::maxArchiveDepth) + " levels";
              object = each(member, member.container.problem);
            } else {
              // The inner call shares damaged and done, so a break inside a nested archive reaches
              // the outermost caller too.
              object = forEachMemberSource(member, each, damaged, done);
            }
          } else {
            member.bytes = std::move(unpacked.bytes);
            identifySource(member, unpacked.name, why);
            object = each(member, why);
          }
        }
        // An empty object adds no comma: {a}, nothing, {b} gives {a},{b}.
        if (!object.empty()) objects += (objects.empty() ? "" : ",") + object;
        return done == nullptr || !*done;
      });
  if (!read.ok) damaged = archive.path + ": " + read.problem;
  std::string out = "{" + filePathMembers(archive.path) + ",\"status\":" +
                    jsonString(read.ok ? "ok" : "damaged");
  if (!read.ok) out += ",\"problem\":" + jsonString(damaged);
  return out + ",\"format\":" + jsonString(archives::archiveKindName(archive.archive)) + ",\"members\":[" + objects + "]}";
}

}  // namespace tool
