#include "containers/sna.h"

#include <string>

#include "containers/snapshot.h"

namespace {

constexpr uint32_t headerSize = 27;
constexpr uint32_t extraSize = 4;  // PC, port 7FFDh, TR-DOS paging
// Bank 7 is saved at C000h when it is paged in there, or with the rest after the 48K, in bank
// order, when the bank paged at C000h is 2 or 5 (saved twice then) or another.
constexpr uint32_t sna128Bytes = sna48Bytes + extraSize + 5 * snapshotPageBytes;
constexpr uint32_t sna128TwiceBytes = sna128Bytes + snapshotPageBytes;

}  // namespace

Container readSna(std::span<const uint8_t> bytes) {
  Container snap;
  snap.format = Format::sna;
  size_t size = bytes.size();
  if (size != sna48Bytes && size != sna128Bytes && size != sna128TwiceBytes) {
    snap.result = ReadResult::damaged;
    snap.problem = std::to_string(size) + " bytes is neither a 48K (49179) nor a 128K (131103 or 147487) snapshot";
    return snap;
  }
  if (size == sna48Bytes) return snapshotScreen(Format::sna, headerSize, {});
  uint8_t port = bytes[sna48Bytes + 2];
  uint8_t paged = port & 7;
  bool twice = paged == 2 || paged == 5;
  if (twice != (size == sna128TwiceBytes)) {
    snap.result = ReadResult::damaged;
    snap.problem = "its size does not fit bank " + std::to_string(paged) + " paged at C000h";
    return snap;
  }
  if ((port & shadowScreenBit) == 0) return snapshotScreen(Format::sna, headerSize, {});
  if (paged == 7) return snapshotScreen(Format::sna, headerSize + 2 * snapshotPageBytes, {});
  // Bank 7 is the last of the banks saved after the 48K.
  uint32_t rest = twice ? 6 : 5;
  return snapshotScreen(Format::sna, sna48Bytes + extraSize + (rest - 1) * snapshotPageBytes, {});
}
