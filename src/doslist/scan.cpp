// The directory scan: each entry of the panel's directory is classified by the first
// test it meets (directory attribute, exact size, Hobeta header, extension); everything
// else, and the temporaries of the system's own writers, is left out of the list.
#include "doslist/scan.h"

#include "doslist/knownfiles.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/replacement.h"
#include "platform/machine.h"
#include "screen/dialogs.h"
#include "panel/panel.h"
#include "panel/selection.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace {

using platform::dos::FindResult;

// Read-only, hidden, system, directory and archive entries; no volume label.
constexpr uint8_t searchMask = 0x37;
constexpr int32_t screenBytes = 6912;
constexpr int32_t bitmapBytes = 6144;
// Files of 17 bytes or less are left out: a Hobeta header alone holds no file.
constexpr int32_t shortestCandidate = 18;

constexpr std::string_view tooManyEntriesMessage = "More than 2500 files here: only the first 2500 are listed.";

bool listCutPending = false;

KnownFiles knownFiles;

struct KindByExtension {
  std::string_view extension;
  EntryKind kind;
};
constexpr KindByExtension kindsByExtension[] = {{"TAP", Tape}, {"SPC", Spc}, {"Z80", Z80}};

struct Classified {
  bool listed = false;
  uint8_t kind = Subdir;
  uint8_t fileCount = 0;
};

// The name is cut at its first dot; ".." has nothing before it and stays whole.
void splitName(std::string_view found, std::string_view& name, std::string_view& extension) {
  size_t dot = found.find('.');
  if (dot == 0 || dot == std::string_view::npos) {
    name = found;
    extension = {};
  } else {
    name = found.substr(0, dot);
    extension = found.substr(dot + 1);
  }
}

using Region = platform::dos::FoundRegion;

// The bytes the classification reads of an entry (by its attribute and size); none (count
// 0) for a directory and a few sizes.
Region regionRead(const FindResult& entry) {
  if (entry.attribute == platform::dos::attrDirectory) return {};
  if (entry.size == imageBytes) return {diskInfoOffset, sectorSize};
  if (entry.size == screenBytes || entry.size == bitmapBytes || entry.size < shortestCandidate) return {};
  return {0, hobetaHeaderSize};
}

// What the classification learns from a file's region (its bytes, zeros where the file
// holds none; opened is false when the file cannot be opened for reading and writing).
using Learn = uint8_t (*)(bool opened, std::span<const uint8_t> bytes, uint32_t done);

uint8_t fileCountLearned(bool opened, std::span<const uint8_t> diskInfo, uint32_t) {
  return opened ? fileCountOf(diskInfo) : 0;
}

uint8_t hobetaLearned(bool opened, std::span<const uint8_t> header, uint32_t done) {
  return opened && done == hobetaHeaderSize && isValidHobetaHeader(header.first(hobetaHeaderSize));
}

// What the classification learns from the entries of a batch of the search: kept from an
// earlier scan, or read in one go when the batch begins (the platform spreads the reads
// over two threads), each region as readFound would read it then.
class BatchReads {
 public:
  // At the first entry of a batch: what is kept for each entry that has a region, and the
  // regions of the others read.
  void begin(platform::dos::FindState& search) {
    const std::vector<FindResult>& batch = search.matches;
    reads_.clear();
    of_.assign(batch.size(), Of{});
    for (size_t i = search.next - 1; i < batch.size(); ++i) {
      Region region = regionRead(batch[i]);
      if (region.count == 0 || isTemporaryName(batch[i].name)) continue;
      if (std::optional<uint8_t> known = knownFiles.known(batch[i])) {
        of_[i] = {Of::known, *known};
        continue;
      }
      of_[i] = {Of::read, static_cast<uint32_t>(reads_.size())};
      reads_.push_back({i, region.offset, region.count});
    }
    bytes_.resize(reads_.size() * sectorSize);
    for (size_t r = 0; r < reads_.size(); ++r) reads_[r].bytes = bytes_.data() + r * sectorSize;
    platform::machine().dos.readFoundMany(search, reads_);
  }

  // What learn gives for the region of the entry the search last reported, kept for the
  // next scans.
  uint8_t learned(const platform::dos::FindState& search, const FindResult& entry, Region region, Learn learn) {
    const Of& of = of_[search.next - 1];
    if (of.what == Of::known) return static_cast<uint8_t>(of.value);
    // The region's bytes, zeros past what the file holds.
    uint8_t bytes[sectorSize] = {};
    std::span<const uint8_t> shown(bytes, region.count);
    if (of.what == Of::read) {
      const platform::dos::FoundRead& read = reads_[of.value];
      uint32_t done = read.opened ? read.done : 0;
      std::copy_n(read.bytes, done, bytes);
      uint8_t value = learn(read.opened, shown, done);
      knownFiles.learn(entry, value);
      return value;
    }
    // An entry its batch did not read: read as its turn comes.
    return knownFiles.read(entry, [&] {
      uint32_t done = 0;
      bool opened = platform::machine().dos.readFound(search, region.offset, bytes, region.count, done);
      return learn(opened, shown, opened ? done : 0);
    });
  }

 private:
  // For each match of the batch: what is kept for it, or its read in reads_.
  struct Of {
    enum What : uint8_t { none, known, read } what = none;
    uint32_t value = 0;
  };
  std::vector<platform::dos::FoundRead> reads_;
  std::vector<Of> of_;
  std::vector<uint8_t> bytes_;  // a sector for each read
};

Classified classify(const platform::dos::FindState& search, BatchReads& reads, const FindResult& entry,
                    std::string_view extension) {
  if (entry.attribute == platform::dos::attrDirectory) {
    // Only a directory with no other attribute bit; the others fall to the size tests.
    if (entry.name == ".") return {};
    return {true, Subdir, 0};
  }
  if (entry.size == imageBytes)
    return {true, DiskImage, reads.learned(search, entry, regionRead(entry), fileCountLearned)};
  if (entry.size == screenBytes || entry.size == bitmapBytes) return {true, Screen, 1};
  if (entry.size < shortestCandidate) return {};
  if (reads.learned(search, entry, regionRead(entry), hobetaLearned)) return {true, Hobeta, 1};
  for (const KindByExtension& known : kindsByExtension)
    if (extension == known.extension) return {true, known.kind, 0};
  return {};
}

void appendRow(Panel& panel, std::string_view name, std::string_view extension, const Classified& what,
               int32_t size) {
  ++panel.dosCount;
  DosEntry& row = panel.dosRow(panel.dosCount);
  row = DosEntry{};
  row.name.assign(name);
  row.extension.assign(extension);
  row.kind = what.kind;
  row.fileCount = what.fileCount;
  row.size = size;
}

}  // namespace

void scanDirectory(Panel& panel) {
  panel.dosCount = 0;
  clearDosSelection(panel);

  platform::dos::Dos& dos = platform::machine().dos;
  platform::dos::FindState search;
  FindResult entry;
  BatchReads reads;
  bool cutShort = false;
  knownFiles.beginScan(panel.path);
  // A first scan reads most files: each is read as the search looks at it. A later one
  // reads only those that changed, and the search looks at most others by name alone.
  platform::dos::RegionOfFound readAhead = knownFiles.knowsAny() ? nullptr : regionRead;
  for (bool found = dos.findFirst(panel.path + "*.*", searchMask, search, entry, readAhead); found;
       found = dos.findNext(search, entry)) {
    if (search.next == 1) reads.begin(search);
    // A temporary that a killed run left beside a file it was writing is none of the user's.
    if (isTemporaryName(entry.name)) continue;
    std::string_view name, extension;
    splitName(entry.name, name, extension);
    Classified what = classify(search, reads, entry, extension);
    if (!what.listed) continue;
    if (panel.dosCount == maxDosEntries) {
      // The rest of the directory is not read: one entry more is enough to know.
      cutShort = true;
      break;
    }
    appendRow(panel, name, extension, what, entry.size);
  }
  if (cutShort)
    listCutPending = true;
  else
    knownFiles.endCompleteScan();

  if (panel.dosCursor > panel.dosCount)
    panel.dosCursor = panel.dosCount;
  else if (panel.dosCursor == 0 && panel.dosCount > 0)
    panel.dosCursor = 1;
  // The cursor row becomes the last row of the page when it lies beyond the first page.
  panel.dosTop = panel.dosCursor < entriesPerPage ? 1 : panel.dosCursor - (entriesPerPage - 1);
}

void tellIfListCut() {
  if (!listCutPending) return;
  listCutPending = false;
  showMessage(tooManyEntriesMessage);
}
