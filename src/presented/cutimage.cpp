/*
 * Finds how much of a disk image to keep from its system sector and its file records.
 */
#include "presented/cutimage.h"

#include <algorithm>

#include "containers/trdimage.h"
#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

namespace presented {

uint32_t cutImageLength(std::span<const uint8_t> disk) {
  Container image = readTrdImage(disk, disk.size());
  uint32_t used = sectorOffset(linearSector(image.firstFreeTrack, image.firstFreeSector));
  for (const ZxFile& f : image.files)
    used = std::max<uint32_t>(used, sectorOffset(linearSector(f.track, f.sector) + f.sectorCount));
  // The cap comes last, so a disk shorter than catalogueBytes gives its own size.
  return static_cast<uint32_t>(std::min<size_t>(std::max<uint32_t>(used, catalogueBytes), disk.size()));
}

}  // namespace presented
