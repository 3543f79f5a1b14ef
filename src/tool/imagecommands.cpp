// put, new, rm and pack: a TR-DOS image changed by the edits of the panels' writer, in
// memory, and replaced only once the whole command has worked.
#include <algorithm>

#include "containers/trdcheck.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/imagework.h"
#include "tool/names.h"
#include "tool/selection.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"

namespace tool {

namespace {

// A pack needs every live file of the image whole: one past the end of the disk or of a cut
// image is damaged input, refused before anything is changed. disk is the catalogue as the
// pack will find it.
bool packable(const Source& source, const Container& disk) {
  if (source.container.format != Format::trd) return true;  // an archive's files were read whole
  std::string why = unreadableLiveFile(disk, source.size);
  if (!why.empty()) complain(source.path + ": cannot be packed: " + why);
  return why.empty();
}

// What is wrong with a TR-DOS image that the adders, which go by its system sector, would
// take for want of room: a system sector that disagrees with the catalogue, or a live file
// past the end of the disk its system sector declares (which pack refuses as damaged).
std::string damageOf(const Source& source) {
  if (source.container.format != Format::trd) return {};
  std::vector<std::string> lies = diskInfoProblems(source.container);
  if (!lies.empty()) return lies[0] + " (check --fix repairs it)";
  return unreadableLiveFile(source.container, source.size);
}

// The fields of the raw FILEs after the IMAGE of put and new; the usage exit code, told on
// standard error, when they are wrong.
int readFileFields(const std::string& command, const Args& args, RawFields& fields) {
  std::string why;
  if (!readRawFields(args, fields, why)) return usageError(command, why);
  if (!fields.name.empty() && args.positional.size() != 2) return usageError(command, "--name names one FILE only");
  // Standard input has no name of its own to give the file, and an empty --name names nothing.
  std::string nameless;
  if (args.has("--name") && fields.name.empty()) nameless = "--name takes a name; an empty one names nothing";
  else if (fields.name.empty() && std::find(args.positional.begin() + 1, args.positional.end(), "-") != args.positional.end())
    nameless = "a FILE from standard input (-) needs --name";
  if (!nameless.empty()) {
    complain(command + ": " + nameless);
    return exitUsage;
  }
  return exitDone;
}

void pack(WorkImage& work, Outcome& outcome) {
  std::vector<uint8_t> packed;
  if (!packedImageOf(work.disk, packed)) return outcome.failWrite(work.source.path + ": the pack did not complete");
  work.disk = std::move(packed);
}

}  // namespace

int runPut(const Args& args) {
  RawFields fields;
  if (int code = readFileFields("put", args, fields); code != exitDone) return code;
  WorkImage work;
  if (int code = openWorkImage(args.positional[0], work); code != exitDone) return code;
  Outcome outcome;
  if (std::string damage = damageOf(work.source); !damage.empty())
    outcome.blameRoomOn(work.source.path + " is damaged: " + damage);
  RunNames names;
  for (size_t i = 1; i < args.positional.size(); ++i) addHostFile(work.disk, args.positional[i], fields, names, outcome);
  if (outcome.anyDone()) replaceImage(work, outcome);
  return outcome.exitCode();
}

int runNew(const Args& args) {
  std::string label = args.value("--label", std::string(newImageLabel));
  if (label.size() > 8) return usageError("new", "--label takes 8 characters at most");
  RawFields fields;
  if (int code = readFileFields("new", args, fields); code != exitDone) return code;
  const std::string& path = args.positional[0];
  if (pathExists(path)) {
    complain(path + ": exists; new makes images only where there is none");
    return exitUsage;
  }
  WorkImage work;
  work.source.path = path;
  work.disk = newImageBytes(label);
  Outcome outcome;
  RunNames names;
  for (size_t i = 1; i < args.positional.size(); ++i) addHostFile(work.disk, args.positional[i], fields, names, outcome);
  // The image comes with all its files or not at all: a FILE that cannot be read or does not
  // fit leaves no image behind.
  if (outcome.exitCode() == exitWriteFailed) return exitWriteFailed;
  if (outcome.keptOutForRoom()) return exitNoRoom;
  if (outcome.exitCode() != exitDone) return exitUnreadable;
  replaceImage(work, outcome);
  return outcome.exitCode();
}

int runRm(const Args& args) {
  Selection selection;
  std::string why;
  if (!readSelection(args, 1, selection, why)) return usageError("rm", why);
  if (selection.empty()) return usageError("rm", "name the files to delete (NAME or --index)");
  WorkImage work;
  if (int code = openWorkImage(args.positional[0], work); code != exitDone) return code;
  const Source& source = work.source;
  std::vector<std::string> unmatched;
  std::vector<const ZxFile*> chosen = selectedFiles(source.container, selection, unmatched);
  if (args.has("--pack")) {
    Container after = source.container;
    for (const ZxFile* f : chosen) after.files[static_cast<size_t>(f - source.container.files.data())].deleted = true;
    if (!packable(source, after)) return exitUnreadable;
  }
  Outcome outcome;
  for (const ZxFile* f : chosen) {
    if (markDeletedInBytes(work.disk, static_cast<uint8_t>(f->index))) outcome.did();
    else outcome.failWrite(source.path + ": " + displayName(*f) + " could not be marked deleted");
  }
  for (const std::string& p : unmatched) outcome.refuse(source.path + ": no file matches " + p);
  if (args.has("--pack")) pack(work, outcome);
  if (outcome.anyDone() || args.has("--pack")) replaceImage(work, outcome);
  return outcome.exitCode();
}

int runPack(const Args& args) {
  WorkImage work;
  if (int code = openWorkImage(args.positional[0], work); code != exitDone) return code;
  if (!packable(work.source, work.source.container)) return exitUnreadable;
  Outcome outcome;
  pack(work, outcome);
  replaceImage(work, outcome);
  return outcome.exitCode();
}

}  // namespace tool
