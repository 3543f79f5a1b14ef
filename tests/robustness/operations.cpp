/*
 * Drives the program's file operations one after another over a directory's entries and gathers
 * the messages they show and the ones that fail to return. The constructor scans the output
 * directory into two panels, one used as a directory target and one put inside the scratch image,
 * and must finish before any row is worked on. For each directory the format readers run on the
 * host files first; then the sorted panel rows are copied, opened and viewed under scripted keys.
 * Both target panels are shared by the whole run, so later copies meet what earlier ones wrote.
 */
#include "robustness/operations.h"

#include <vector>

#include "dospanel/openrow.h"
#include "doslist/scan.h"
#include "doslist/sort.h"
#include "imagepanel/imageload.h"
#include "imagepanel/rowfile.h"
#include "robustness/session.h"
#include "panel/panel.h"
#include "transfer/copypanels.h"
#include "files/filecopy.h"
#include "viewers/basiclister.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace robustness {

namespace {

constexpr uint8_t everyEntry = 0x37;
// The rows of a long list are all alike: those at its two ends stand for the rest.
constexpr size_t endRows = 24;

// With count 100, indexes 0 to 23 and 76 to 99 pass; with 48 or fewer, all do. The test adds to i
// because count - endRows would wrap around for a short list.
bool atAnEnd(size_t i, size_t count) { return i < endRows || i + endRows >= count; }

class Exerciser {
 public:
  Exerciser(platform::Machine& machine, std::string out) : machine_(machine), out_(std::move(out)) {
    outDos_.path = out_;
    scratch_.path = out_;
    act("", "scan of the output directory", [&] {
      scanDirectory(outDos_);
      scanDirectory(scratch_);
      sortDosEntries(scratch_);
    });
    for (uint16_t i = 1; i <= scratch_.dosCount; ++i)
      if (scratch_.entryFileName(i) == "SCRATCH.TRD") scratch_.dosCursor = i;
    enterContainer(scratch_);
  }

  OperationsRun run;

  // Runs one operation with the keys it reads; any message it shows is closed and kept.
  template <typename F>
  void act(std::string_view keys, const std::string& what, F f) {
    Session session = runWithKeys(machine_, keys, f);
    run.messages.insert(run.messages.end(), session.messages.begin(), session.messages.end());
    // The sweep goes on after a stuck operation, so one viewer that waits for a missing key costs
    // one entry here and not the rest of the run.
    if (!session.returned) run.problems.push_back(what + " did not come back (exit " + std::to_string(session.exitCode) + ")");
  }

  void directory(const std::string& path, bool descend) {
    Panel panel(0, 1, 40, 23);
    panel.path = path;
    act("", "scan of " + path, [&] {
      scanDirectory(panel);
      sortDosEntries(panel);
    });
    readEveryFile(path);
    for (uint16_t r = 1; r <= panel.dosCount; ++r) {
      // Rows count from 1 and atAnEnd from 0.
      if (!atAnEnd(r - 1, panel.dosCount)) continue;
      panel.dosCursor = r;
      const DosEntry& row = panel.dosRow(r);
      if (row.kind == Subdir) {
        std::string inner = path + std::string(row.name.view()) +
                            (row.extension.empty() ? "" : "." + std::string(row.extension.view())) + "\\";
        // The ".." row would lead back up, and walking out_ would feed the run its own output. The
        // inner call passes false, which stops the descent after one level.
        if (descend && row.name.view() != ".." && inner != out_) directory(inner, false);
        continue;
      }
      fileRow(panel);
    }
  }

 private:
  // The format readers on any file, listed or not.
  void readEveryFile(const std::string& directory) {
    platform::dos::FindState search;
    platform::dos::FindResult found;
    std::vector<std::string> files;
    // The names are gathered before any file is opened, so nothing the readers do comes between
    // findFirst and the findNext calls that continue its search.
    for (bool more = machine_.dos.findFirst(directory + "*.*", everyEntry, search, found); more;
         more = machine_.dos.findNext(search, found))
      if ((found.attribute & platform::dos::attrDirectory) == 0) files.push_back(directory + found.name);
    for (size_t i = 0; i < files.size(); ++i)
      if (atAnEnd(i, files.size())) readers(files[i]);
  }

  void readers(const std::string& path) {
    std::vector<uint8_t> buffer(dataBufferSize);
    // file is given buffer's memory, so buffer must stay alive and keep its size for as long as
    // file is used.
    LoadedFile file{{}, buffer.data(), 0};
    uint8_t catalogue[4096];
    readCatalogue(path, catalogue);
    getFreeSectors(path);
    getFileCount(path);
    getDiskLabel(path);
    // The first and last records, and the two past the catalogue.
    for (int record : {0, 1, 127, 128, 255})
      if (readImageFile(path, static_cast<uint8_t>(record), file)) list(file);
    uint8_t header[17];
    readHobetaHeader(path, header);
    hasValidHobetaHeader(path);
    if (loadHobetaFile(path, file)) list(file);
    if (readWholeFile(path, file)) {
      drawSpectrumScreen(file, 0);
      drawSpectrumScreen(file, maxScreenOffset);
    }
    std::string scratch = scratch_.cursorPath();
    addHobetaToImage(path, scratch);
    addScreenToImage(path, scratch);
    addImageFileToImage(path, 0, scratch);
    addImageFileToImage(path, 127, scratch);
  }

  // Depends on listBasicLine moving position forward; a length of 0 makes no call at all.
  static void list(const LoadedFile& file) {
    uint16_t position = 0;
    while (position < file.header.length) listBasicLine(file, position);
  }

  void enterContainer(Panel& panel) {
    panel.mode = imageMode;
    panel.containerName = panel.cursorFileName();
    act("", "loadImagePanel of " + panel.cursorPath(), [&] { loadImagePanel(panel); });
  }

  void fileRow(Panel& panel) {
    std::string path = panel.cursorPath();
    // Path and kind are copied before the panel enters the container, because both are needed
    // again for marking and packing at the end.
    uint8_t kind = panel.dosRow(panel.dosCursor).kind;
    if (kind == Screen) {
      // If the load fails the viewer does not open and the keys stay unread, which still counts as
      // coming back.
      act("Down PgDn Up PgUp Esc", "screen file " + path, [&] {
        if (readWholeFile(path, panel.loadedFile)) viewScreen(panel);
      });
    }
    act("", "copy of " + path + " into an image", [&] { copyBetweenPanels(panel, scratch_); });
    act("", "copy of " + path + " into a directory", [&] { copyBetweenPanels(panel, outDos_); });
    if (kind != DiskImage && kind != Hobeta) return;

    enterContainer(panel);
    for (uint16_t i = 1; i <= panel.imageCount; ++i) {
      panel.imageCursor = i;
      // The viewers are handed only the panel, so the row has to be loaded before they open.
      act("", "loading row " + std::to_string(i) + " of " + path, [&] { loadRowFile(panel, i); });
      list(panel.loadedFile);
      act("End PgUp PgDn Home F2 \"D\" Enter Esc", "hex viewer", [&] { viewHexDump(panel); });
      act("F2 \"L\" Enter Esc", "BASIC viewer", [&] { viewBasicProgram(panel); });
      act("Down PgDn PgDn Up PgUp Esc", "screen viewer", [&] { viewScreen(panel); });
      act("Esc", "screen command", [&] { screenCommand(panel); });
      act("", "image row into an image", [&] { copyBetweenPanels(panel, scratch_); });
      act("", "image row into a directory", [&] { copyBetweenPanels(panel, outDos_); });
    }
    if (kind == DiskImage) {
      // Marking and packing come after every row has been visited, because they change the image
      // those rows were read from. Index 0 is the first record; 200 lies past the catalogue.
      markDeleted(path, 0);
      markDeleted(path, 200);
      packImage(path);
      run.changedImages.push_back(path);
    }
    // The caller goes on to the next row with this same panel, which must be a directory panel
    // again by then.
    panel.mode = dosMode;
  }

  platform::Machine& machine_;
  std::string out_;
  Panel outDos_{0, 1, 40, 23};
  Panel scratch_{40, 1, 40, 23};
};

}  // namespace

OperationsRun exerciseOperations(platform::Machine& machine, const std::string& directory, const std::string& out) {
  Exerciser exerciser(machine, out);
  exerciser.directory(directory, true);
  // A cut listing is told when the program draws its screen next; tell it now.
  exerciser.act("", "the cut listing", [] { tellIfListCut(); });
  return exerciser.run;
}

}  // namespace robustness
