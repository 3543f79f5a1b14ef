// get: files out of a container, as Hobeta files (as the panels' extract writes them), bare
// bytes or one-file tapes.
#include <set>

#include "tool/command.h"
#include "tool/extract.h"
#include "tool/hostfiles.h"
#include "tool/names.h"
#include "tool/outputs.h"
#include "tool/selection.h"

namespace tool {

// Arguments and selection are settled before the container is opened. A file that is refused or
// fails does not stop the rest: outcome gathers what went wrong, and the exit code comes from it.
int runGet(const Args& args) {
  FileForm kind = FileForm::hobeta;
  std::string as = args.value("--as", "hobeta");
  if (as == "raw") kind = FileForm::raw;
  else if (as == "tap") kind = FileForm::tap;
  else if (as == "plus3") kind = FileForm::plus3;
  else if (as != "hobeta") return usageError("get", "--as takes hobeta, raw, tap or plus3");
  if (args.has("-o") && args.has("-O")) return usageError("get", "-o and -O exclude each other");
  std::string directory = args.value("-o", ".");
  // With -O nothing is written into a directory, so none is checked; otherwise a missing one is
  // refused here, not created.
  if (!args.has("-O") && !isDirectory(directory)) {
    complain(directory + ": no such directory");
    return exitWriteFailed;
  }

  Selection selection;
  std::string why;
  if (!readSelection(args, 1, selection, why)) return usageError("get", why);
  Source source;
  if (!openSource(args.positional[0], source, false, why)) {
    complain(why);
    return exitUnreadable;
  }
  std::vector<std::string> unmatched;
  std::vector<const ZxFile*> files = selectedFiles(source.container, selection, unmatched);
  Outcome outcome;
  for (const std::string& p : unmatched) outcome.refuse(source.path + ": no file matches " + p);

  std::vector<uint8_t> standardOutput;
  std::set<std::string> written;
  for (const ZxFile* f : files) {
    HostFile e;
    if (!hostFileOf(source, *f, kind, e, why)) {
      outcome.refuse(source.path + ": " + why);
      continue;
    }
    if (args.has("-O")) {
      // With -O the files are joined in order with nothing between them, and go out in one write
      // after the loop.
      standardOutput.insert(standardOutput.end(), e.bytes.begin(), e.bytes.end());
      continue;
    }
    std::string path = directory + "/" + e.name;
    // The name is claimed before the write and stays claimed if that write is refused or fails.
    // Without this, -f would let the second of two files named alike replace the first.
    if (!written.insert(e.name).second) {
      outcome.refuse(path + ": another file of this run has the same name (" + displayName(*f) + ", --index " +
                     std::to_string(f->index) + ", not written)");
      continue;
    }
    // Without -f each file is new: made in one go, or refused when its name is taken.
    NewFile made = args.has("-f") ? NewFile::unsupported : writeNewFile(path, e.bytes, why);
    // Where writeNewFile cannot do its work, a taken name is looked for here, before the fallback
    // to writeFileBeside. With -f the value starts as unsupported and goes straight to that
    // replacing write.
    if (made == NewFile::unsupported && !args.has("-f") && pathExists(path)) made = NewFile::exists;
    if (made == NewFile::exists) outcome.refuse(path + ": exists (-f replaces it)");
    else if (made == NewFile::failed) outcome.failWrite(why);
    else if (made == NewFile::unsupported && writeFileBeside(path, e.bytes, why) != HostWrite::written) outcome.failWrite(why);
  }
  if (args.has("-O") && writeFileBeside("-", standardOutput, why) != HostWrite::written) outcome.failWrite(why);
  return outcome.exitCode();
}

}  // namespace tool
