// libFuzzer target: the +3DOS disk (a CPCEMU image and the file system on it) reader of the command-line tool over the input.
#include <cstdint>
#include <span>

#include "containers/plus3dos.h"
#include "readercheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examineContainer(bytes, readPlus3Disk(bytes));
  return 0;
}
