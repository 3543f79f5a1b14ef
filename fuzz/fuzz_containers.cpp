// libFuzzer target: the SCL, TAP, TZX and Z80 readers of the command-line tool over the
// input, each as if the file were of its kind, then the reader its bytes point to (TRD and
// Hobeta among them), and the bytes of every file they find.
// Whatever the input, a reader says ok or why not in one line, and a tape's files lie
// inside the tape.
#include <cstdint>
#include <iterator>
#include <span>

#include "containers/identify.h"
#include "containers/scl.h"
#include "containers/snapshot.h"
#include "containers/tap.h"
#include "containers/tzx.h"
#include "readercheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examineContainer(bytes, readScl(bytes));
  examineContainer(bytes, readTap(bytes));
  examineContainer(bytes, readTzx(bytes));
  examineContainer(bytes, readZ80Screen(bytes));
  // The name's extension, which guessing weighs after signatures, by the input's size.
  static constexpr const char* names[] = {"input", "x.trd", "x.scl", "x.tap", "x.tzx", "x.z80", "x.scr", "x.$c",
                                          "x.sna", "x.szx", "x.dsk", "x.fdi", "x.udi", "x.mgt", "x.pzx"};
  examineContainer(bytes, readContainer(bytes, guessFormat(bytes, size, names[size % std::size(names)])));
  looksLikeScl(bytes);
  looksLikeTap(bytes);
  looksLikeTzx(bytes);
  return 0;
}
