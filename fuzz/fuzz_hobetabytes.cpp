// libFuzzer target: the input as the bytes of a Hobeta file, through every reader of a
// Hobeta file's bytes. A header made for the file read must be valid and carry it again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "zxformats/hobeta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  (void)hobetaChecksum(bytes);
  HobetaHeader fields;
  bool whole = hobetaHeaderOf(bytes, fields);
  if (whole != (size >= hobetaHeaderSize)) abort();
  if (isValidHobetaHeader(bytes) && !whole) abort();
  static std::vector<uint8_t> buffer(dataBufferSize);
  LoadedFile file{{}, buffer.data(), 0};
  (void)hobetaFileOf(bytes, file);
  if (makeHobetaName(file.header.name, file.header.type).size() != 11) abort();

  HobetaHeader made = hobetaHeaderFor(file);
  std::span<const uint8_t> madeBytes(reinterpret_cast<const uint8_t*>(&made), sizeof made);
  if (!isValidHobetaHeader(madeBytes)) abort();
  if (std::memcmp(&made.header, &file.header, sizeof made.header) != 0 || made.sectorCount != file.sectorCount) abort();
  return 0;
}
