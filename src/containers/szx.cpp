/*
 * Reads the screen out of an SZX snapshot. One walk over the chunks notes the port value and where
 * each RAM page lies, without unpacking any. Only then is the shown page chosen, so SPCR and RAMP
 * chunks may come in any order. That one page is unpacked and handed to snapshotScreen, which cuts
 * it to the screen.
 */
#include "containers/szx.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "containers/littleendian.h"
#include "containers/snapshot.h"

namespace {

constexpr size_t headerSize = 8;
constexpr size_t chunkHeaderSize = 8;
constexpr uint8_t knownMajorVersion = 1;
constexpr uint16_t pageCompressed = 1;

// Reads four bytes at at, so the caller must first have checked that a chunk header fits there.
bool isChunk(std::span<const uint8_t> b, size_t at, const char (&id)[5]) { return std::memcmp(b.data() + at, id, 4) == 0; }

// Machines that page 128K (so that port 7FFDh can show bank 7): the 128, +2, +2A, +3, +3e,
// Pentagons, Scorpion and 128Ke. The 16K, 48K, Timex and SE machines do not.
bool pages128K(uint8_t machine) {
  switch (machine) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 13: case 14: case 16: return true;
    default: return false;
  }
}

// A page's 16K, unpacked when compressed; false when it is not 16K.
bool pageBytes(std::span<const uint8_t> data, bool compressed, std::vector<uint8_t>& out) {
  if (!compressed) {
    if (data.size() != snapshotPageBytes) return false;
    out.assign(data.begin(), data.end());
    return true;
  }
  out.assign(snapshotPageBytes + 1, 0);  // one more, so that a page that unpacks longer shows
  uLongf size = static_cast<uLongf>(out.size());
  int result = uncompress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
  // The size decides: Z_BUF_ERROR is let through, but a page longer than 16K fills the spare byte,
  // gives 16385 and is refused here.
  if ((result != Z_OK && result != Z_BUF_ERROR) || size != snapshotPageBytes) return false;
  out.resize(snapshotPageBytes);
  return true;
}

}  // namespace

bool looksLikeSzx(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "ZXST", 4) == 0; }

Container readSzx(std::span<const uint8_t> bytes) {
  Container snap;
  snap.format = Format::szx;
  auto refuse = [&](ReadResult result, std::string why) {
    snap.result = result;
    snap.problem = std::move(why);
    return snap;
  };
  if (!looksLikeSzx(bytes)) return refuse(ReadResult::unknown, "no ZXST signature");
  // The signature needs only 4 bytes, so this must come before the version and machine bytes are
  // read.
  if (bytes.size() < headerSize) return refuse(ReadResult::damaged, "the header is cut off");
  if (bytes[4] != knownMajorVersion)
    return refuse(ReadResult::unknown, "major version " + std::to_string(bytes[4]) + " is not 1");
  uint8_t machine = bytes[6];
  // Stays -1 when no SPCR chunk gives a value; the screen is then page 5.
  int port = -1;
  // Views into bytes, not copies; found tells a page that was stored empty from one never seen.
  std::vector<std::span<const uint8_t>> pages(8);
  std::vector<bool> compressed(8, false), found(8, false);
  for (size_t at = headerSize; at < bytes.size();) {
    if (bytes.size() - at < chunkHeaderSize) return refuse(ReadResult::damaged, "a chunk header is cut off");
    uint32_t length = le32(bytes, at + 4);
    std::string id = printableBytes({reinterpret_cast<const char*>(bytes.data() + at), 4});
    if (length > bytes.size() - at - chunkHeaderSize)
      return refuse(ReadResult::damaged, "chunk " + id + " runs past the end");
    std::span<const uint8_t> body = bytes.subspan(at + chunkHeaderSize, length);
    // A chunk too short to hold the value is passed over, and the last of several SPCR chunks
    // counts.
    if (isChunk(bytes, at, "SPCR") && body.size() >= 2) port = body[1];
    if (isChunk(bytes, at, "RAMP")) {
      if (body.size() < 3) return refuse(ReadResult::damaged, "a RAMP chunk is shorter than its fields");
      uint8_t page = body[2];
      // Of two chunks for one page the first is kept. Page numbers of 8 and up are stepped over,
      // as neither screen can lie there.
      if (page < pages.size() && !found[page]) {
        found[page] = true;
        // The page's bytes follow two flag bytes and the page number.
        pages[page] = body.subspan(3);
        compressed[page] = (body[0] & pageCompressed) != 0;
      }
    }
    at += chunkHeaderSize + length;
  }
  // port >= 0 is needed: -1 has every bit set and would pass for the shadow screen. A value of 18h
  // shows page 7, 10h page 5.
  bool shadow = pages128K(machine) && port >= 0 && (port & shadowScreenBit) != 0;
  int shown = shadow ? 7 : 5;
  if (!found[shown]) return refuse(ReadResult::damaged, "no RAMP chunk holds page " + std::to_string(shown));
  std::vector<uint8_t> page;
  // Only the shown page is unpacked, so a broken page elsewhere does not refuse the snapshot.
  if (!pageBytes(pages[shown], compressed[shown], page))
    return refuse(ReadResult::damaged, "page " + std::to_string(shown) + " is not 16384 bytes");
  return snapshotScreen(Format::szx, 0, std::move(page));
}
