// libFuzzer target: the archive path of the command-line tool over the input, taken as a
// zip, gzip, bzip2 or xz file (the signature the input starts with, or each of them put
// before it), every member listed and the first one unpacked through the nesting, then read
// as a container. Whatever the input, each member ends whole, refused with a reason, or
// larger than the bound and empty; a failed unpack says why (the names in it are the
// archive's own, which the commands escape when they print them).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archives/archive.h"
#include "archives/unpack.h"
#include "containers/identify.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// Small, so that the fuzzer also meets members larger than the bound.
constexpr size_t bound = 1u << 20;

void examine(std::span<const uint8_t> bytes) {
  std::string first;
  archives::ArchiveRead read = archives::forEachMember(bytes, bound, "input.gz", [&](archives::Member& m) {
    require(m.bytes.size() <= bound);
    require(m.problem.empty() || m.bytes.empty());
    require(m.problem.find('\n') == std::string::npos);
    if (first.empty()) first = m.name;
    readContainer(m.bytes, guessFormat(m.bytes, m.bytes.size(), m.name));
    return true;
  });
  require(read.ok == read.problem.empty());
  require(read.problem.find('\n') == std::string::npos);
  archives::Unpacked unpacked;
  std::string why;
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  bool ok = archives::unpackMembers({"input.gz", {first, first}}, std::move(copy), unpacked, why);
  require(ok || !why.empty());
  if (ok) readContainer(unpacked.bytes, guessFormat(unpacked.bytes, unpacked.bytes.size(), unpacked.name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (archives::archiveKindOf(bytes) != archives::ArchiveKind::none) {
    examine(bytes);
    return 0;
  }
  // The input as the stream after each signature, so that the fuzzer need not find them.
  static const std::string signatures[] = {std::string("PK\x03\x04", 4), std::string("\x1f\x8b\x08", 3),
                                           std::string("BZh91AY&SY", 10), std::string("\xfd" "7zXZ\x00", 6)};
  const std::string& signature = signatures[size % std::size(signatures)];
  std::vector<uint8_t> framed(signature.begin(), signature.end());
  framed.insert(framed.end(), bytes.begin(), bytes.end());
  examine(framed);
  return 0;
}
