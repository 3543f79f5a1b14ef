/*
 * Walks a PZX tape block by block, turning texts into notes and noting where each DATA block's
 * bytes lie. Nothing is unpacked: the places are offsets into the caller's bytes, and after the
 * walk addTapeFiles pairs them into files. A refusal at any block drops the notes gathered so far.
 */
#include "containers/pzx.h"

#include <cstring>
#include <string>
#include <vector>

#include "containers/littleendian.h"
#include "containers/tapefiles.h"

namespace {

constexpr size_t blockHeader = 8;
constexpr uint8_t knownMajorVersion = 1;
constexpr size_t dataFixed = 8;  // bit count, tail, the two pulse counts

bool tagIs(std::span<const uint8_t> b, size_t at, const char (&tag)[5]) { return std::memcmp(b.data() + at, tag, 4) == 0; }

// The zero-ended texts of a header or browse block.
std::vector<std::string> texts(std::span<const uint8_t> body) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs one step past the end, so that a last text without its zero is kept; empty texts are
  // dropped.
  for (size_t i = 0; i <= body.size(); ++i)
    if (i == body.size() || body[i] == 0) {
      if (i > start) out.emplace_back(reinterpret_cast<const char*>(body.data() + start), i - start);
      start = i + 1;
    }
  return out;
}

}  // namespace

bool looksLikePzx(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "PZXT", 4) == 0; }

Container readPzx(std::span<const uint8_t> bytes) {
  Container tape;
  tape.format = Format::pzx;
  auto refuse = [&](ReadResult result, std::string why) {
    tape.result = result;
    tape.problem = std::move(why);
    tape.files.clear();
    tape.notes.clear();
    return tape;
  };
  if (!looksLikePzx(bytes)) return refuse(ReadResult::unknown, "no PZXT header");
  std::vector<TapeBlock> dataBlocks;
  // Counts blocks of every tag, so a DATA block right after the PZXT header is block 1 in files
  // and warnings.
  int number = 0;
  for (size_t at = 0; at < bytes.size(); ++number) {
    std::string where = "block " + std::to_string(number);
    if (bytes.size() - at < blockHeader) return refuse(ReadResult::damaged, where + ": its header is cut off");
    uint32_t size = le32(bytes, at + 4);
    // Compared with the bytes left, not added to at, so a huge length cannot wrap around.
    if (size > bytes.size() - at - blockHeader) return refuse(ReadResult::damaged, where + " runs past the end");
    std::span<const uint8_t> body = bytes.subspan(at + blockHeader, size);
    if (tagIs(bytes, at, "PZXT")) {
      if (body.size() < 2) return refuse(ReadResult::damaged, where + ": the version is missing");
      if (body[0] != knownMajorVersion)
        return refuse(ReadResult::unknown, "major version " + std::to_string(body[0]) + " is not 1");
      std::vector<std::string> info = texts(body.subspan(2));
      // The first text is the title, the rest go in pairs: "Author", "Ann" become "Author: Ann",
      // and a last name without a value stands alone.
      for (size_t i = 0; i < info.size(); ++i) {
        if (i == 0) tape.notes.push_back("Title: " + info[0]);
        else if (i % 2 == 1) tape.notes.push_back(info[i] + (i + 1 < info.size() ? ": " + info[i + 1] : ""));
      }
    } else if (tagIs(bytes, at, "DATA")) {
      if (body.size() < dataFixed) return refuse(ReadResult::damaged, where + ": its fields are cut off");
      uint64_t bits = le32(body, 0) & 0x7FFFFFFF;
      // Two bytes a pulse: counts of 2 and 2 make 8 table bytes, so the data starts 24 bytes after
      // the block does. The sums are 64-bit and cannot wrap.
      uint64_t tables = 2 * (uint64_t{body[6]} + body[7]);
      uint64_t dataBytes = (bits + 7) / 8;
      if (dataFixed + tables + dataBytes > body.size())
        return refuse(ReadResult::damaged, where + ": its pulses and bits do not fit its length");
      uint64_t dataAt = at + blockHeader + dataFixed + tables;
      // Without this test an empty block would be listed as a file of no bytes, or be taken for
      // the data of the header before it.
      if (dataBytes > 0)
        dataBlocks.push_back({number, static_cast<uint32_t>(dataAt), static_cast<uint32_t>(dataBytes)});
    } else if (tagIs(bytes, at, "BRWS")) {
      for (const std::string& t : texts(body)) tape.notes.push_back(t);
    }
    at += blockHeader + size;
  }
  addTapeFiles(bytes, dataBlocks, tape);
  tape.result = ReadResult::ok;
  return tape;
}
