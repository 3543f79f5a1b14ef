// libFuzzer target: the SCL, TAP, TZX and Z80 readers of the command-line tool over the
// input, each as if the file were of its kind, then the reader its bytes point to (TRD and
// Hobeta among them), and the bytes of every file they find.
// Whatever the input, a reader says ok or why not in one line, and a tape's files lie
// inside the tape.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>

#include "containers/container.h"
#include "containers/identify.h"
#include "containers/scl.h"
#include "containers/snapshot.h"
#include "containers/tap.h"
#include "containers/tzx.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void examine(std::span<const uint8_t> bytes, const Container& container) {
  require(container.result == ReadResult::ok ? container.problem.empty() : !container.problem.empty());
  require(container.problem.find('\n') == std::string::npos);
  if (container.result != ReadResult::ok) return;
  bool tape = container.format == Format::tap || container.format == Format::tzx;
  for (const ZxFile& file : container.files) {
    if (tape && file.dataSize > 0) require(uint64_t{file.dataOffset} + file.dataSize <= bytes.size());
    require(containerFileBytes(bytes, container, file).size() == file.dataSize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examine(bytes, readScl(bytes));
  examine(bytes, readTap(bytes));
  examine(bytes, readTzx(bytes));
  examine(bytes, readZ80Screen(bytes));
  // The name's extension, which guessing weighs after signatures, by the input's size.
  static constexpr const char* names[] = {"input", "x.trd", "x.scl", "x.tap", "x.tzx", "x.z80", "x.scr", "x.$c"};
  examine(bytes, readContainer(bytes, guessFormat(bytes, size, names[size % std::size(names)])));
  looksLikeScl(bytes);
  looksLikeTap(bytes);
  looksLikeTzx(bytes);
  return 0;
}
