// listBasicLine over arbitrary program bytes: the first two bytes give the header's length,
// the next two a start position, the rest is the data buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewers/basiclister.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 4) return 0;
  static std::vector<uint8_t> buffer(dataBufferSize);
  std::fill(buffer.begin(), buffer.end(), 0);
  std::copy(input + 4, input + std::min<size_t>(size, dataBufferSize + 4), buffer.begin());
  LoadedFile file{{}, buffer.data(), 0};
  file.header.length = static_cast<uint16_t>(input[0] | input[1] << 8);

  uint16_t position = static_cast<uint16_t>(input[2] | input[3] << 8);
  std::string text = listBasicLine(file, position);
  if (text.size() > 255 || text.size() < 7) __builtin_trap();

  // The export's loop: it must end, whatever the length fields say.
  position = 0;
  int lines = 0;
  while (position < file.header.length) {
    uint16_t before = position;
    listBasicLine(file, position);
    if (position <= before) __builtin_trap();
    ++lines;
  }
  (void)lines;
  return 0;
}
