#pragma once
// How long a cut TR-DOS image is kept when the disk it stands for was written.
#include <cstdint>
#include <span>

namespace presented {

// The bytes of disk up to the end of the last sector in use (the first free sector the
// system sector names, or further where a record, deleted ones too, ends further), and
// never less than track 0; at most the whole disk.
uint32_t cutImageLength(std::span<const uint8_t> disk);

}  // namespace presented
