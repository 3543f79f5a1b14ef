// libFuzzer target: the FDI disk reader of the command-line tool over the input.
#include <cstdint>
#include <span>

#include "containers/fdi.h"
#include "readercheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examineContainer(bytes, readFdi(bytes));
  return 0;
}
