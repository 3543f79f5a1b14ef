#pragma once
// A file written under a temporary name beside the path it is meant for, and renamed over
// that path only once every byte is written and flushed. Until then the old file, if any,
// is untouched; a write that fails leaves no temporary behind.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

struct Replacement {
  std::string target;     // DOS path the file is meant for
  std::string temporary;  // DOS path of the temporary beside it
  platform::dos::Handle handle = 0;
  bool replacing = false;  // a file of the target's name exists
};

// Creates the temporary. False, with nothing created, where DOS could not create target
// either: a read-only file or a directory of that name, a wildcard in the name, a missing
// directory, a directory that takes no new file.
bool beginReplacement(std::string_view target, Replacement& file);
// Appends count bytes to the temporary; false when they did not all go out.
bool writeReplacement(Replacement& file, const void* data, uint32_t count);
// With ok, closes the temporary and renames it over the target, flushing it first when it
// replaces a file (so that no crash can leave less than the old file or the whole new one);
// otherwise, or when that fails, closes and erases the temporary. True when the target now
// holds the file.
bool finishReplacement(Replacement& file, bool ok);
