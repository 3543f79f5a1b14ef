/*
 * Walks a TZX tape block by block and collects its data blocks and texts. A table in readTzx gives
 * the size of a block's fixed part and where its length field sits, which is enough to step over
 * kinds whose content is not used. Data blocks are noted by number and position, and addTapeFiles
 * makes files of them once the walk has reached the end. Any block that does not fit stops the
 * walk and the tape is damaged.
 */
#include "containers/tzx.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "containers/tapefiles.h"

namespace {

constexpr std::string_view signature = "ZXTape!\x1A";
constexpr size_t headerSize = 10;

struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  // The position is compared first, so the subtraction cannot wrap below zero.
  bool has(size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
  // Does no bounds check: the caller must have asked has() for the bytes. It goes from the last
  // byte down, so 34h 12h gives 1234h.
  uint32_t little(size_t offset, int count) const {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | bytes[at + offset + i];
    return v;
  }
};

// The archive-info texts from the count and lengths they carry; the bytes they take, or 0
// when they run past the end of the tape. Readers follow the texts rather than the block's
// own length, which writers have been seen to give one short.
size_t readArchiveInfo(std::span<const uint8_t> rest, Container& tape) {
  static constexpr std::string_view kinds[] = {"Title", "Publisher", "Author", "Year", "Language",
                                               "Type", "Price", "Loader", "Origin"};
  if (rest.empty()) return 0;
  size_t count = rest[0];
  size_t p = 1;
  for (size_t i = 0; i < count; ++i) {
    // An entry starts with two bytes, its kind and its length, and both must be there before they
    // are read.
    if (p + 2 > rest.size()) return 0;
    uint8_t id = rest[p];
    size_t length = rest[p + 1];
    p += 2;
    if (p + length > rest.size()) return 0;
    std::string kind = id < std::size(kinds) ? std::string(kinds[id]) : (id == 0xFF ? "Comment" : "Info");
    tape.notes.push_back(kind + ": " + std::string(reinterpret_cast<const char*>(rest.data() + p), length));
    p += length;
  }
  // At least 1 on success, for the count byte, so 0 can only mean failure.
  return p;
}

// A generalised data block's symbol tables and data stream must fit inside it.
bool generalisedDataFits(std::span<const uint8_t> body) {
  // The fixed fields read below take 14 bytes, which need starts from.
  if (body.size() < 14) return false;
  auto le32 = [&](size_t o) { return uint64_t(body[o]) | uint64_t(body[o + 1]) << 8 | uint64_t(body[o + 2]) << 16 | uint64_t(body[o + 3]) << 24; };
  uint64_t totp = le32(2);
  uint64_t npp = body[6];
  // The alphabet size is one byte, in which 0 stands for 256.
  uint64_t asp = body[7] ? body[7] : 256;
  uint64_t totd = le32(8);
  uint64_t npd = body[12];
  uint64_t asd = body[13] ? body[13] : 256;
  uint64_t need = 14;
  // A symbol definition is a flag byte and npp two-byte pulses; an entry of the pilot stream is a
  // symbol and a two-byte repeat count.
  if (totp > 0) need += asp * (1 + 2 * npp) + totp * 3;
  if (totd > 0) {
    // The bits that tell asd symbols apart, rounded up. With 2 symbols of 2 pulses and 1000 data
    // symbols: 1 bit each, so 2 * 5 + 125 = 135 bytes on top of the rest.
    int bits = 0;
    while ((uint64_t{1} << bits) < asd) ++bits;
    need += asd * (1 + 2 * npd) + (totd * bits + 7) / 8;
  }
  return need <= body.size();
}

}  // namespace

bool looksLikeTzx(std::span<const uint8_t> bytes) {
  return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

Container readTzx(std::span<const uint8_t> bytes) {
  Container tape;
  tape.format = Format::tzx;
  // Drops any files and returns a copy of the tape; notes gathered before the bad block stay in
  // it.
  auto damaged = [&](std::string why) {
    tape.result = ReadResult::damaged;
    tape.problem = std::move(why);
    tape.files.clear();
    return tape;
  };
  if (!looksLikeTzx(bytes)) {
    tape.result = ReadResult::unknown;
    tape.problem = "no ZXTape! signature";
    return tape;
  }
  // The signature test vouches for 8 bytes only; the version takes two more.
  if (bytes.size() < headerSize) return damaged("the version bytes are missing");
  if (bytes[8] != 1) {
    // A later major version may lay its blocks out otherwise: not a tape this reader knows.
    tape.result = ReadResult::unknown;
    tape.problem = "major version " + std::to_string(bytes[8]) + " is not 1";
    return tape;
  }

  Reader r{bytes, headerSize};
  std::vector<TapeBlock> dataBlocks;
  int number = 0;
  while (r.at < bytes.size()) {
    uint8_t id = bytes[r.at++];
    std::string where = "block " + std::to_string(number) + " (" + std::to_string(id) + ")";
    // The fixed part of the block, then the length of what follows it.
    size_t fixed = 0;
    size_t lengthOffset = 0;
    int lengthBytes = 0;
    size_t lengthScale = 1;
    // Offsets count from the byte after the id. Standard block 10h has 4 fixed bytes with its
    // length in the last two: for a length of 19 the next id comes 4 + 19 = 23 bytes on.
    // lengthScale is the size of an entry where the field counts entries, and lengthBytes 0 means
    // nothing follows the fixed part.
    switch (id) {
      case 0x10: fixed = 4; lengthOffset = 2; lengthBytes = 2; break;
      case 0x11: fixed = 18; lengthOffset = 15; lengthBytes = 3; break;
      case 0x12: fixed = 4; break;
      case 0x13: fixed = 1; lengthOffset = 0; lengthBytes = 1; lengthScale = 2; break;
      case 0x14: fixed = 10; lengthOffset = 7; lengthBytes = 3; break;
      case 0x15: fixed = 8; lengthOffset = 5; lengthBytes = 3; break;
      case 0x18: case 0x19: case 0x2A: case 0x2B: case 0x16: case 0x17:
        fixed = 4; lengthOffset = 0; lengthBytes = 4; break;
      case 0x20: case 0x23: case 0x24: fixed = 2; break;
      case 0x21: case 0x30: fixed = 1; lengthOffset = 0; lengthBytes = 1; break;
      case 0x22: case 0x25: case 0x27: fixed = 0; break;
      case 0x26: fixed = 2; lengthOffset = 0; lengthBytes = 2; lengthScale = 2; break;
      case 0x28: case 0x32: fixed = 2; lengthOffset = 0; lengthBytes = 2; break;
      case 0x31: fixed = 2; lengthOffset = 1; lengthBytes = 1; break;
      case 0x33: fixed = 1; lengthOffset = 0; lengthBytes = 1; lengthScale = 3; break;
      case 0x34: fixed = 8; break;
      case 0x35: fixed = 20; lengthOffset = 16; lengthBytes = 4; break;
      case 0x40: fixed = 4; lengthOffset = 1; lengthBytes = 3; break;
      case 0x5A: fixed = 9; break;
      default: fixed = 4; lengthOffset = 0; lengthBytes = 4; break;  // blocks of later versions carry a length
    }
    // Must come before little(), as the length field lies inside the fixed part.
    if (!r.has(fixed)) return damaged(where + " is cut off");
    // In 64 bits, so that scaling a large count cannot overflow.
    uint64_t rest = lengthBytes ? uint64_t{r.little(lengthOffset, lengthBytes)} * lengthScale : 0;
    // The fixed part is known to fit, so the right side cannot go below zero.
    if (rest > bytes.size() - r.at - fixed) return damaged(where + " runs past the end");
    std::span<const uint8_t> body = bytes.subspan(r.at + fixed, rest);
    switch (id) {
      case 0x10: case 0x11: case 0x14:
        dataBlocks.push_back({number, static_cast<uint32_t>(r.at + fixed), static_cast<uint32_t>(rest)});
        break;
      case 0x19:
        if (!generalisedDataFits(body)) return damaged(where + ": its symbols and data do not fit its length");
        break;
      case 0x30: tape.notes.emplace_back(reinterpret_cast<const char*>(body.data()), body.size()); break;
      case 0x31: tape.notes.emplace_back(reinterpret_cast<const char*>(body.data()), body.size()); break;
      case 0x32: {
        // Gets everything up to the end of the tape, not just body, as the texts may run past the
        // block's stated length.
        size_t used = readArchiveInfo(bytes.subspan(r.at + fixed), tape);
        if (used == 0) return damaged(where + ": archive info runs past the end");
        // The longer of the two wins, so the next id is looked for behind the texts. Both were
        // checked against the end of the tape, so the step stays inside it.
        rest = std::max<uint64_t>(rest, used);
        break;
      }
      default: break;
    }
    r.at += fixed + rest;
    // Counts blocks of all kinds, so the numbers in files and messages are places on the tape.
    ++number;
  }
  // Left until the walk is over, as joining a header to its data needs the data blocks in order.
  addTapeFiles(bytes, dataBlocks, tape);
  tape.result = ReadResult::ok;
  return tape;
}
