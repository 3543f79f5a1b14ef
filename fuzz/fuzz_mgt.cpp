// libFuzzer target: the MGT disk reader of the command-line tool over the input.
#include <cstdint>
#include <span>

#include "containers/mgt.h"
#include "readercheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  examineContainer(bytes, readMgt(bytes));
  return 0;
}
