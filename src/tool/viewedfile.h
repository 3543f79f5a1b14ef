#pragma once
// The file basic, hex and scr show, in the form the panels' viewers take it: the one file of
// SRC, or its file NAME; a file that is no container is taken whole, named after it.
#include <cstdint>
#include <vector>

#include "tool/command.h"
#include "zxformats/fileheader.h"

namespace tool {

struct ViewedFile {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(dataBufferSize, 0);
  LoadedFile file{{}, buffer.data(), 0};
  ViewedFile() = default;
  ViewedFile(const ViewedFile&) = delete;
  ViewedFile& operator=(const ViewedFile&) = delete;
};

// The exit code: done, or why not (told on standard error). rawType is the type of a bare
// file; a SRC of many files and no NAME is refused unless rawType is B and one of them is
// a program.
int openViewedFile(const Args& args, uint8_t rawType, ViewedFile& out);

}  // namespace tool
