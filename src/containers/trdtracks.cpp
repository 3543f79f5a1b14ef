/*
 * Bridges track-by-track disks and the TRD layout: a gathered image is read as a plain TRD and
 * kept in the container, and an image is cut into cylinders and sectors for writing.
 */
#include "containers/trdtracks.h"

#include <algorithm>

#include "containers/trdimage.h"
#include "zxformats/trdos.h"

Container readTrdTracks(Format format, std::vector<uint8_t> trd, size_t missingSectors) {
  Container disk = readTrdImage(trd, trd.size());
  // Set before the check, so that a failure carries the source format too.
  disk.format = format;
  if (disk.result != ReadResult::ok) {
    if (disk.problem.empty()) disk.problem = "its sectors hold no TR-DOS disk";
    disk.result = ReadResult::damaged;
    return disk;
  }
  if (missingSectors > 0)
    disk.warnings.push_back(std::to_string(missingSectors) + " sectors of its tracks are missing, read as zeros");
  disk.decoded = std::move(trd);
  return disk;
}

int trdCylinders(std::span<const uint8_t> trd, int heads) {
  size_t perCylinder = size_t(trdTrackBytes) * heads;
  // Rounds up, with at least one cylinder: 8193 bytes on two heads give 2.
  return static_cast<int>(std::max<size_t>(1, (trd.size() + perCylinder - 1) / perCylinder));
}

std::vector<uint8_t> trdSector(std::span<const uint8_t> trd, size_t track, int sector) {
  std::vector<uint8_t> out(sectorSize, 0);
  size_t at = track * trdTrackBytes + size_t(sector - 1) * sectorSize;
  if (at < trd.size()) std::copy_n(trd.begin() + at, std::min<size_t>(sectorSize, trd.size() - at), out.begin());
  return out;
}
