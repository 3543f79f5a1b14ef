// check: what the panels would trip over in an image, and --fix for the system sector.
#include <algorithm>
#include <cstdio>

#include "containers/trdcheck.h"
#include "tool/command.h"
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
  if (c.format == Format::trd && c.result == ReadResult::ok) {
    for (const std::string& p : catalogueProblems(c)) report.problems.push_back(p);
    for (const std::string& p : diskInfoProblems(c)) report.problems.push_back(p);
  }
  return report;
}

// Writes the system sector the catalogue calls for; the problems it settled move to repaired.
bool fixDiskInfo(Source& s, CheckReport& report, Outcome& outcome) {
  std::vector<std::string> settled = diskInfoProblems(s.container);
  if (settled.empty()) return true;
  std::vector<uint8_t> image = s.bytes;
  writeDiskInfo(image, diskInfoFromCatalogue(s.container));
  std::string why;
  if (!writeFileBeside(s.path, image, why)) {
    outcome.failWrite(why);
    return false;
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
  for (size_t i = 0; i < args.positional.size(); ++i) {
    Source source;
    std::string why;
    bool ok = openSource(args.positional[i], source, false, why);
    if (!ok && !onlyCheckValueBad(source)) {
      unreadable = true;
      complain(why);
      if (json) printJsonItem(i, containerJson(source.path, statusOf(source), why, &source.container, true, nullptr, nullptr));
      else std::printf("%s: %s\n", terminalText(source.path).c_str(), statusOf(source).c_str());
      continue;
    }
    if (source.container.format == Format::trd && source.container.result == ReadResult::ok)
      for (std::string& w : cutOffRecords(source.container, source.size)) source.container.warnings.push_back(std::move(w));
    CheckReport report = findProblems(source);
    if (fix && source.container.format == Format::trd) fixDiskInfo(source, report, outcome);
    problems = problems || !report.problems.empty();
    if (json) {
      printJsonItem(i, containerJson(source.path, statusOf(source), ok ? "" : why, &source.container, true, nullptr, &report));
      continue;
    }
    std::string shown = terminalText(source.path);
    if (report.problems.empty() && report.repaired.empty()) std::printf("%s: sound\n", shown.c_str());
    for (const std::string& p : report.repaired) std::printf("%s: repaired: %s\n", shown.c_str(), terminalText(p).c_str());
    for (const std::string& p : report.problems) std::printf("%s: %s\n", shown.c_str(), terminalText(p).c_str());
  }
  if (json) std::fputs("]\n", stdout);
  if (outcome.exitCode() != exitDone) return outcome.exitCode();
  if (unreadable) return exitUnreadable;
  return problems ? exitPartly : exitDone;
}

}  // namespace tool
