// check: what the panels would trip over in an image, and --fix for the system sector.
#include <algorithm>
#include <cstdio>

#include "containers/trdcheck.h"
#include "tool/archivemembers.h"
#include "tool/archivepath.h"
#include "tool/command.h"
#include "files/imagelock.h"
#include "tool/hostfiles.h"
#include "tool/json.h"
#include "tool/outputs.h"
#include "tool/source.h"

namespace tool {

namespace {

// Damage that check reports as a problem rather than as an unreadable file.
bool onlyCheckValueBad(const Source& s) {
  return s.readable && s.container.result == ReadResult::damaged && s.container.checkValueBad;
}

CheckReport findProblems(const Source& s) {
  CheckReport report;
  const Container& c = s.container;
  if (onlyCheckValueBad(s)) report.problems.push_back(c.problem);
  report.problems.insert(report.problems.end(), c.warnings.begin(), c.warnings.end());
  if (isTrdosDisk(c.format) && c.result == ReadResult::ok) {  // FDI and UDI: the TR-DOS disk on their tracks
    for (const std::string& p : catalogueProblems(c)) report.problems.push_back(p);
    for (const std::string& p : diskInfoProblems(c)) report.problems.push_back(p);
    report.remarks = recordsPastEnd(s.bytes);
  }
  return report;
}

// Reads the image to repair under its lock, which the repair's replacement holds too, as
// openSource reads it; taken tells whether the lock could be had.
bool readLocked(const std::string& path, ImageLock& lock, FileStamp& stamp, Source& source, std::string& why,
                ImageLock::Taken& taken) {
  source.path = path;
  taken = lock.take(path, why);
  if (taken != ImageLock::Taken::locked || !stampOfOpenFile(lock.fd(), stamp) ||
      !readOpenFile(lock.fd(), path, archiveBound, source.bytes, why))
    return false;
  // An archive is only read: its members are checked as openSource finds them.
  if (archives::archiveKindOf(source.bytes) != archives::ArchiveKind::none) return openSource(path, source, false, why);
  return identifySource(source, path, why);
}

// Writes the system sector the catalogue calls for; the problems it settled move to repaired.
bool fixDiskInfo(Source& s, const FileStamp& stamp, CheckReport& report, Outcome& outcome) {
  std::vector<std::string> settled = diskInfoProblems(s.container);
  if (settled.empty()) return true;
  std::vector<uint8_t> image = s.bytes;
  writeDiskInfo(image, diskInfoFromCatalogue(s.container));
  std::string why;
  switch (writeFileBeside(s.path, image, why, &stamp)) {
    case HostWrite::written: break;
    case HostWrite::failed: outcome.failWrite(why); return false;
    case HostWrite::changed: outcome.busy(why); return false;
  }
  for (const std::string& p : settled) {
    std::erase(report.problems, p);
    report.repaired.push_back(p);
  }
  return true;
}

}  // namespace

int runCheck(const Args& args) {
  bool json = args.has("--json");
  bool fix = args.has("--fix");
  // The report goes to standard output, so a repaired image cannot.
  if (fix && std::find(args.positional.begin(), args.positional.end(), "-") != args.positional.end())
    return usageError("check", "--fix repairs image files; - is none");
  Outcome outcome;
  bool unreadable = false;
  bool problems = false;
  if (json) std::fputs("[", stdout);  // each container as it is read, not the whole array held
  // One container, a file or a member of an archive: its JSON object, or its lines printed.
  // A damaged member is a problem of its archive, which check goes on reading. stamp is of
  // the file read for a repair.
  auto checkOne = [&](Source& source, bool ok, const std::string& why, bool member,
                      const FileStamp& stamp) -> std::string {
    if (!ok && !onlyCheckValueBad(source)) {
      (member ? problems : unreadable) = true;
      complain(why);
      if (json) return containerJson(source.path, statusOf(source), why, &source.container, true, nullptr, nullptr);
      std::printf("%s: %s\n", terminalText(source.path).c_str(), statusOf(source).c_str());
      return {};
    }
    if (source.container.format == Format::trd && source.container.result == ReadResult::ok)
      for (std::string& w : cutOffRecords(source.container, source.size)) source.container.warnings.push_back(std::move(w));
    CheckReport report = findProblems(source);
    if (fix && source.container.format == Format::trd) fixDiskInfo(source, stamp, report, outcome);
    problems = problems || !report.problems.empty();
    if (json) return containerJson(source.path, statusOf(source), ok ? "" : why, &source.container, true, nullptr, &report);
    std::string shown = terminalText(source.path);
    if (report.problems.empty() && report.repaired.empty()) std::printf("%s: sound\n", shown.c_str());
    for (const std::string& p : report.repaired) std::printf("%s: repaired: %s\n", shown.c_str(), terminalText(p).c_str());
    for (const std::string& p : report.problems) std::printf("%s: %s\n", shown.c_str(), terminalText(p).c_str());
    for (const std::string& n : report.remarks) std::printf("%s: note: %s\n", shown.c_str(), terminalText(n).c_str());
    return {};
  };
  for (size_t i = 0; i < args.positional.size(); ++i) {
    Source source;
    std::string why;
    ImageLock lock;
    FileStamp stamp;
    ImageLock::Taken taken = ImageLock::Taken::locked;
    bool ok = fix ? readLocked(args.positional[i], lock, stamp, source, why, taken)
                  : openSource(args.positional[i], source, false, why);
    if (taken == ImageLock::Taken::busy) {
      outcome.busy(why);
      continue;
    }
    if (source.archive != archives::ArchiveKind::none) {
      // Every member that is a container is checked; the others are no concern of check.
      std::string broken;
      std::string object = forEachMemberSource(source, [&](const Source& m, const std::string& why) -> std::string {
        if (m.readable && m.container.result == ReadResult::unknown) return {};
        Source member = m;
        return checkOne(member, m.container.result == ReadResult::ok, why, true, stamp);
      }, broken);
      if (!broken.empty()) {
        unreadable = true;
        complain(broken);
      }
      if (json) printJsonItem(i, object);
      continue;
    }
    std::string object = checkOne(source, ok, why, false, stamp);
    if (json) printJsonItem(i, object);
  }
  if (json) std::fputs("]\n", stdout);
  if (outcome.exitCode() != exitDone) return outcome.exitCode();
  if (unreadable) return exitUnreadable;
  return problems ? exitPartly : exitDone;
}

}  // namespace tool
