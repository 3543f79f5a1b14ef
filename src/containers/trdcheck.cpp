/*
 * Holds a TR-DOS disk's system sector against its catalogue and looks for records that cannot be
 * where they say. Positions are turned into linear sector numbers, so that ends, overlaps and free
 * space are plain sums and comparisons, and place() turns them back into text.
 * diskInfoFromCatalogue works out the facts, diskInfoProblems compares them with what was read,
 * and writeDiskInfo puts them into an image. The other checks look at the records themselves, at
 * where a cut image ends and at leftovers behind the catalogue. They return text and leave the
 * Container as it is.
 */
#include "containers/trdcheck.h"

#include <algorithm>

#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace {

std::string recordText(const ZxFile& f) { return "record " + std::to_string(f.index); }

uint32_t firstLinear(const ZxFile& f) { return linearSector(f.track, f.sector); }

std::string place(uint32_t linear) {
  return "track " + std::to_string(linear / sectorsPerTrack) + " sector " + std::to_string(linear % sectorsPerTrack);
}

}  // namespace

DiskInfoFacts diskInfoFromCatalogue(const Container& disk) {
  DiskInfoFacts facts;
  // The starting value is what a disk without records reports: linear sector 16, as track 0 holds
  // the catalogue and no files.
  uint32_t next = sectorsPerTrack;  // track 1, sector 0
  for (const ZxFile& f : disk.files) {
    ++facts.fileCount;
    if (f.deleted) ++facts.deletedCount;
    // Deleted records count here too, since their sectors stay taken. A record at track 5 sector
    // 10 with 8 sectors covers linear 90 to 97, so next becomes 98: track 6, sector 2. Taking the
    // maximum makes the order of the records irrelevant.
    next = std::max(next, firstLinear(f) + f.sectorCount);
  }
  uint32_t total = static_cast<uint32_t>(disk.tracks * disk.sides * sectorsPerTrack);
  // The track is one byte on disk, so a record with a nonsense place is held at 255 instead of
  // wrapping round to a low, believable track.
  facts.firstFreeTrack = static_cast<uint8_t>(std::min<uint32_t>(next / sectorsPerTrack, 255));
  facts.firstFreeSector = static_cast<uint8_t>(next % sectorsPerTrack);
  // Compared before subtracting, as both are unsigned: a record past the end gives 0 free sectors,
  // not a huge number. With next 98 on an 80-track, two-sided disk, 2560 - 98 = 2462.
  facts.freeSectors = next < total ? static_cast<int32_t>(total - next) : 0;
  return facts;
}

std::vector<std::string> diskInfoProblems(const Container& disk) {
  DiskInfoFacts want = diskInfoFromCatalogue(disk);
  std::vector<std::string> problems;
  // Track and sector make up one position, so a difference in either gives one line, not two.
  if (disk.firstFreeTrack != want.firstFreeTrack || disk.firstFreeSector != want.firstFreeSector)
    problems.push_back("first free sector is " + place(linearSector(disk.firstFreeTrack, disk.firstFreeSector)) +
                       ", the catalogue ends at " + place(linearSector(want.firstFreeTrack, want.firstFreeSector)));
  if (disk.freeSectors != want.freeSectors)
    problems.push_back("free sectors " + std::to_string(disk.freeSectors) + ", the catalogue leaves " +
                       std::to_string(want.freeSectors));
  if (disk.fileCount != want.fileCount)
    problems.push_back("file count " + std::to_string(disk.fileCount) + ", the catalogue holds " +
                       std::to_string(want.fileCount));
  if (disk.deletedCount != want.deletedCount)
    problems.push_back("deleted count " + std::to_string(disk.deletedCount) + ", the catalogue marks " +
                       std::to_string(want.deletedCount));
  return problems;
}

std::vector<std::string> catalogueProblems(const Container& disk) {
  std::vector<std::string> problems;
  uint32_t total = static_cast<uint32_t>(disk.tracks * disk.sides * sectorsPerTrack);
  // Pointers into disk.files, good while the container is unchanged; sorting them keeps the
  // catalogue order of the records themselves.
  std::vector<const ZxFile*> placed;
  for (const ZxFile& f : disk.files) {
    uint32_t first = firstLinear(f);
    if (f.sector >= sectorsPerTrack) problems.push_back(recordText(f) + ": sector " + std::to_string(f.sector) + " is no sector of a track");
    if (first < sectorsPerTrack && f.sectorCount > 0) problems.push_back(recordText(f) + ": starts inside track 0");
    // The end is exclusive: a record whose last sector is the disk's last one has an end equal to
    // total and passes.
    if (first + f.sectorCount > total)
      problems.push_back(recordText(f) + ": runs past the end of the disk (" + place(first + f.sectorCount) + ")");
    if (std::string problem = lengthPastSectors(f); !problem.empty()) problems.push_back(recordText(f) + ": " + problem);
    // Deleted files may have been written over, and a record without sectors covers nothing, so
    // neither takes part in the overlap test.
    if (!f.deleted && f.sectorCount > 0) placed.push_back(&f);
  }
  std::sort(placed.begin(), placed.end(), [](const ZxFile* a, const ZxFile* b) { return firstLinear(*a) < firstLinear(*b); });
  // Held against the record before it in disk order. Records that only touch pass: one of 8
  // sectors from 90 ends at 98, and the next may start at 98.
  for (size_t i = 1; i < placed.size(); ++i)
    if (firstLinear(*placed[i]) < firstLinear(*placed[i - 1]) + placed[i - 1]->sectorCount)
      problems.push_back(recordText(*placed[i]) + ": overlaps " + recordText(*placed[i - 1]));
  return problems;
}

std::vector<std::string> cutOffRecords(const Container& disk, uint64_t fileSize) {
  std::vector<std::string> problems;
  uint32_t total = static_cast<uint32_t>(disk.tracks * disk.sides * sectorsPerTrack);
  for (const ZxFile& f : disk.files) {
    uint32_t end = firstLinear(f) + f.sectorCount;
    // sectorOffset(end) is the first byte after the record, so a file that stops exactly there
    // still holds it whole.
    if (f.deleted || end > total || sectorOffset(end) <= fileSize) continue;  // past the disk: catalogueProblems
    problems.push_back(recordText(f) + ": ends at byte " + std::to_string(sectorOffset(end)) + ", past the end of the cut image at byte " +
                       std::to_string(fileSize) + "; its missing bytes read as zeros, which --fix cannot restore");
  }
  return problems;
}

std::string unreadableLiveFile(const Container& disk, uint64_t fileSize) {
  uint32_t total = static_cast<uint32_t>(disk.tracks * disk.sides * sectorsPerTrack);
  for (const ZxFile& f : disk.files) {
    if (f.deleted) continue;
    uint32_t end = firstLinear(f) + f.sectorCount;
    // Tested before the image's size, so that a record outside the geometry is not blamed on the
    // cut.
    if (end > total) return recordText(f) + " runs past the end of the disk (" + place(end) + ")";
    if (sectorOffset(end) > fileSize)
      return recordText(f) + " ends at byte " + std::to_string(sectorOffset(end)) + ", the cut image at byte " +
             std::to_string(fileSize);
  }
  return {};
}

void writeDiskInfo(std::span<uint8_t> image, const DiskInfoFacts& facts) {
  // The image must reach through the system sector, as its size is not looked at here. The bytes
  // outside these five fields, such as the disk type and the label, keep their values.
  uint8_t* info = image.data() + diskInfoOffset;
  info[DiskInfo::firstFreeSector] = facts.firstFreeSector;
  info[DiskInfo::firstFreeTrack] = facts.firstFreeTrack;
  info[DiskInfo::fileCount] = facts.fileCount;
  putWord(info + DiskInfo::freeSectors, static_cast<uint16_t>(facts.freeSectors));
  info[DiskInfo::deletedCount] = facts.deletedCount;
}

std::vector<std::string> recordsPastEnd(std::span<const uint8_t> track0) {
  int end = catalogueLength(track0);
  int first = -1;
  int last = -1;
  // Starts one behind the end record, whose first byte is 0 by definition. A full catalogue has
  // end equal to maxFiles, and the loop does not run.
  for (int record = end + 1; record < maxFiles; ++record) {
    for (uint32_t i = 0; i < recordSize; ++i)
      if (byteOf(track0, recordOffset(static_cast<uint8_t>(record)) + i) != 0) {
        // One non-zero byte is enough to count the record; first is set once, while last moves on
        // with each later hit.
        if (first < 0) first = record;
        last = record;
        break;
      }
  }
  if (first < 0) return {};
  // The text gives a range from the first hit to the last: data in records 5 and 9 reads "records
  // 5 to 9 hold", even if those between are empty.
  std::string which = first == last ? "record " + std::to_string(first) + " holds"
                                    : "records " + std::to_string(first) + " to " + std::to_string(last) + " hold";
  return {which + " old data after the end of the catalogue (record " + std::to_string(end) +
          "); no program lists it"};
}
