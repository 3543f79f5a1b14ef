// ls and identify: what a container holds, as lines or as JSON.
#include <algorithm>
#include <cstdio>

#include "containers/identify.h"
#include "tool/archivemembers.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/json.h"
#include "tool/names.h"
#include "tool/source.h"

namespace tool {

namespace {

std::string geometryText(const Container& c) {
  if (!isTrdosDisk(c.format)) return {};
  return ", " + std::to_string(c.tracks) + " tracks, " + std::to_string(c.sides) + (c.sides == 1 ? " side" : " sides") +
         (c.cut ? ", cut" : "");
}

void printLong(const ZxFile& f, bool disk) {
  // A +3DOS file without a PLUS3DOS header has no type or start: its size alone.
  if (!f.extension.empty() && f.headerSize == 0) {
    std::printf("%3d%c %-12s %-2s %5s %5u %3u\n", f.index, f.deleted ? '*' : ' ', displayName(f).c_str(), "-", "-",
                f.dataSize, f.sectorCount);
    return;
  }
  std::printf("%3d%c %-12s %-2s %5u %5u %3u", f.index, f.deleted ? '*' : ' ', displayName(f).c_str(),
              escapedBytes(std::string(1, static_cast<char>(f.type))).c_str(), f.start, f.length, f.sectorCount);
  if (disk) std::printf(" %3u %2u", f.track, f.sector);
  std::printf("\n");
}

void printSummary(const Source& s) {
  const Container& c = s.container;
  std::printf("# %s%s", formatName(c.format), geometryText(c).c_str());
  if (isTrdosDisk(c.format))
    std::printf(", label \"%s\", %d free sectors, first free %u:%u, %u files, %u deleted", escapedBytes(c.label).c_str(),
                c.freeSectors, c.firstFreeTrack, c.firstFreeSector, c.fileCount, c.deletedCount);
  else
    std::printf(", %zu file%s", c.files.size(), c.files.size() == 1 ? "" : "s");
  std::printf("\n");
  for (const std::string& note : c.notes) std::printf("# %s\n", escapedBytes(note).c_str());
}

void warn(const Source& s) {
  for (const std::string& w : s.container.warnings) complain(s.path + ": " + w);
}

// Whether any file that a listing of the container shows matches the pattern.
bool matchesInside(const Container& c, const std::string& pattern, bool all) {
  return std::any_of(c.files.begin(), c.files.end(),
                     [&](const ZxFile& f) { return (all || !f.deleted) && nameMatches(pattern, f); });
}

// Whether an argument of ls after the first is an image rather than a NAME: one with a slash,
// or one with a container's extension or naming a host file that matches no file of the
// first image. So a mistyped image is never a NAME, and a NAME that happens to be a host
// file, or a +3 disk's SCREEN.SCR, stays one where it finds a file.
bool namesAnImage(const std::string& arg, const Container& first, bool all) {
  if (arg.find('/') != std::string::npos) return true;
  bool containerName = guessFormat({}, 0, arg) != Format::unknown;
  return (containerName || pathExists(arg)) && !matchesInside(first, arg, all);
}

// A member of an archive that is no Spectrum container: named, with its size.
std::string plainMemberJson(const Source& s) {
  return "{" + filePathMembers(s.path) + ",\"status\":\"plain\",\"size\":" + std::to_string(s.bytes.size()) + "}";
}

bool isPlainMember(const Source& s) { return s.readable && s.container.result == ReadResult::unknown; }

// One image of the listing: its source, and why it could not be read.
struct Listed {
  Source source;
  bool ok = false;
  std::string why;
};

}  // namespace

int runLs(const Args& args) {
  // The IMAGE, then every further argument that reads as an image (see namesAnImage); the
  // others are NAMEs. With --images every argument is an image.
  bool all = args.has("-a");
  bool onlyImages = args.has("--images");
  Listed first;
  first.ok = openSource(args.positional[0], first.source, true, first.why);
  std::vector<const std::string*> imagePaths = {&args.positional[0]};
  std::vector<std::string> patterns;
  for (size_t next = 1; next < args.positional.size(); ++next) {
    const std::string& arg = args.positional[next];
    if (onlyImages || namesAnImage(arg, first.source.container, all)) imagePaths.push_back(&arg);
    else patterns.push_back(arg);
  }
  size_t imageCount = imagePaths.size();
  bool json = args.has("--json");
  bool several = imageCount > 1;
  bool unreadable = false;
  bool listed = false;
  std::vector<bool> used(patterns.size(), false);
  // Each container as it is read, not the whole array held: the text goes out a block at a time.
  JsonText out;
  if (json) out.raw('[');
  bool damagedMember = false;
  bool listedBefore = false;
  // One container of the listing, a file or a member of an archive: its files as text, or
  // its JSON object appended to object.
  auto listSource = [&](const Source& source, bool ok, const std::string& why, bool member, JsonText& object) {
    if (!ok && member && isPlainMember(source)) {
      if (json) return object.raw(plainMemberJson(source));
      std::printf("%s%s: plain file, %zu bytes\n", listedBefore ? "\n" : "", terminalText(source.path).c_str(),
                  source.bytes.size());
      listedBefore = true;
      return;
    }
    if (!ok) {
      (member ? damagedMember : unreadable) = true;
      complain(why);
      if (json) appendContainerJson(object, source.path, statusOf(source), why, &source.container, false, nullptr, nullptr);
      return;
    }
    listed = true;
    std::vector<std::string> unmatched;
    std::vector<const ZxFile*> files = selectFiles(source.container, patterns, all, unmatched);
    for (size_t k = 0; k < patterns.size(); ++k)
      if (std::find(unmatched.begin(), unmatched.end(), patterns[k]) == unmatched.end()) used[k] = true;
    if (json) return appendContainerJson(object, source.path, "ok", "", &source.container, true, &files, nullptr);
    warn(source);
    if (several) std::printf("%s%s:\n", listedBefore ? "\n" : "", terminalText(source.path).c_str());
    listedBefore = true;
    bool disk = isTrdosDisk(source.container.format);
    if (args.has("-l")) printSummary(source);
    for (const ZxFile* f : files) {
      if (args.has("-l"))
        printLong(*f, disk);
      else
        std::printf("%s%s\n", displayName(*f).c_str(), f->deleted ? " *" : "");
    }
  };
  for (size_t i = 0; i < imageCount; ++i) {
    // Each further image is read as its turn comes, and let go after.
    Listed read;
    if (i > 0) read.ok = openSource(*imagePaths[i], read.source, true, read.why);
    const Listed& image = i == 0 ? first : read;
    const Source& source = image.source;
    if (json && i > 0) out.raw(",\n");
    if (source.archive != archives::ArchiveKind::none) {
      // Each member under its own path: the files of those that are containers.
      several = true;
      std::string broken;
      std::string object = forEachMemberSource(source, [&](const Source& member, const std::string& why) {
        JsonText memberObject;
        listSource(member, member.container.result == ReadResult::ok, why, true, memberObject);
        return std::string(memberObject.text());
      }, broken);
      if (!broken.empty()) {
        complain(broken);
        unreadable = true;
      }
      if (json) out.raw(object);
    } else {
      listSource(source, image.ok, image.why, false, out);
    }
    if (out.size() >= jsonBlockBytes) writeJsonText(out);
  }
  if (json) {
    out.raw("]\n");
    writeJsonText(out);
  }
  bool allUsed = true;
  for (size_t k = 0; k < patterns.size(); ++k)
    if (!used[k]) {
      complain("no file matches " + patterns[k]);
      allUsed = false;
    }
  if (unreadable) return listed ? exitPartly : exitUnreadable;
  return allUsed && !damagedMember ? exitDone : exitPartly;
}

int runIdentify(const Args& args) {
  if (args.has("--dat")) return runIdentifyDat(args);
  if (args.positional.empty()) return usageError("identify", "missing arguments");
  bool json = args.has("--json");
  bool allReadable = true;
  bool damagedMember = false;
  // One line (or JSON object) for a container, a member of an archive or not.
  auto identifyOne = [&](const Source& source, bool ok, const std::string& why, bool member) -> std::string {
    bool plain = member && !ok && isPlainMember(source);
    if (json) {
      if (plain) return plainMemberJson(source);
      return containerJson(source.path, statusOf(source), ok ? "" : why, &source.container, true, nullptr, nullptr);
    }
    if (plain) {
      std::printf("%s: plain file, %zu bytes\n", terminalText(source.path).c_str(), source.bytes.size());
      return {};
    }
    if (!ok) {
      std::printf("%s: %s\n", terminalText(source.path).c_str(), statusOf(source).c_str());
      complain(why);
      return {};
    }
    const Container& c = source.container;
    std::printf("%s: %s%s, %zu file%s%s\n", terminalText(source.path).c_str(), formatName(c.format), geometryText(c).c_str(),
                c.files.size(), c.files.size() == 1 ? "" : "s", c.warnings.empty() ? "" : (", " + std::to_string(c.warnings.size()) + " warnings").c_str());
    return {};
  };
  if (json) std::fputs("[", stdout);  // each container as it is read, not the whole array held
  for (size_t i = 0; i < args.positional.size(); ++i) {
    Source source;
    std::string why;
    bool ok = openSource(args.positional[i], source, true, why);
    if (source.archive != archives::ArchiveKind::none) {
      if (!json) std::printf("%s: %s archive\n", terminalText(source.path).c_str(), archives::archiveKindName(source.archive));
      std::string broken;
      std::string object = forEachMemberSource(source, [&](const Source& m, const std::string& why) {
        bool good = m.container.result == ReadResult::ok;
        if (!good && !isPlainMember(m)) damagedMember = true;
        return identifyOne(m, good, why, true);
      }, broken);
      if (!broken.empty()) {
        complain(broken);
        allReadable = false;
      }
      if (json) printJsonItem(i, object);
      continue;
    }
    allReadable = allReadable && ok;
    std::string object = identifyOne(source, ok, why, false);
    if (json) printJsonItem(i, object);
  }
  if (json) std::fputs("]\n", stdout);
  if (!allReadable) return exitUnreadable;
  return damagedMember ? exitPartly : exitDone;
}

}  // namespace tool
