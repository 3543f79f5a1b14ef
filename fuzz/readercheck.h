#pragma once
// What every container reader must give, whatever its input: ok, or why not in one line;
// a tape's files inside the tape; each file's bytes as many as it says.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "containers/container.h"

inline void require(bool condition) {
  if (!condition) std::abort();
}

inline void examineContainer(std::span<const uint8_t> bytes, const Container& container) {
  require(container.result == ReadResult::ok ? container.problem.empty() : !container.problem.empty());
  require(container.problem.find('\n') == std::string::npos);
  if (container.result != ReadResult::ok) return;
  bool tape = container.format == Format::tap || container.format == Format::tzx || container.format == Format::pzx;
  for (const ZxFile& file : container.files) {
    if (tape && file.dataSize > 0) require(uint64_t{file.dataOffset} + file.dataSize <= bytes.size());
    require(file.headerSize <= file.dataOffset);
    require(containerFileBytes(bytes, container, file).size() == file.dataSize);
  }
}
