// libFuzzer target: the input as the SCL file and as the cut TR-DOS image the panels are
// shown as disks with every container open. Whatever the input, the catalogue made from
// an SCL file's headers alone is the one its whole disk begins with, that disk goes back
// into an SCL file of the same files with a right check value, and a cut image is kept
// no shorter than track 0 and no longer than the disk.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "containers/scl.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "presented/cutimage.h"
#include "zxformats/trdos.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// How many bytes of an SCL file the panels' look reads: all its headers.
constexpr size_t headerBytes = 9 + 14 * 255;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> listing;
  std::vector<uint8_t> disk;
  bool listed = sclDiskListing(bytes.first(std::min(size, headerBytes)), size, listing);
  bool whole = sclDisk(bytes, disk);
  require(listed == whole);
  if (whole) {
    require(disk.size() == static_cast<size_t>(imageBytes) && listing.size() == trdListingBytes);
    require(std::equal(listing.begin(), listing.end(), disk.begin()));
    std::vector<uint8_t> again;
    require(sclOfDisk(disk, again));
    Container archive = readScl(again);
    require(archive.result == ReadResult::ok && !archive.checkValueBad);
    require(archive.files.size() == readScl(bytes).files.size());
  }
  if (size >= trdListingBytes && size <= static_cast<size_t>(imageBytes)) {
    uint32_t kept = presented::cutImageLength(bytes);
    require(kept <= size && (kept >= static_cast<uint32_t>(catalogueBytes) || kept == size));
  }
  return 0;
}
