// libFuzzer target: the UDI disk reader of the command-line tool over the input.
#include <cstdint>
#include <span>

#include "containers/udi.h"
#include "readercheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examineContainer(bytes, readUdi(bytes));
  return 0;
}
