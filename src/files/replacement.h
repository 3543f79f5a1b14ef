#pragma once
// A file written under a temporary name beside the path it is meant for, and put in place
// only once every byte is written and flushed. Until then the old file, if any, is
// untouched; a write that fails leaves no temporary behind.
//
// The replaced file stays what it was: its permission bits, its owner, and the names that
// lead to it. Renaming the temporary over it does that for a plain file whose owner the
// process may give; a symbolic link, a file of several hard links, or one of an owner the
// process may not give has the new content written over it where it is instead.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/hostfile.h"
#include "files/temporaries.h"
#include "platform/dos/dos.h"

struct Replacement {
  std::string target;     // DOS path the file is meant for
  std::string temporary;  // DOS path of the temporary beside it
  platform::dos::Handle handle = 0;
  bool replacing = false;  // a file of the target's name exists
  hostfile::Identity original;  // of the file replaced
  // A new file takes the permission bits of this DOS path, less the umask, as a plain copy
  // does; empty for the process's default. Set before beginReplacement.
  std::string modeSource;
  // Set by finishReplacement: a write over the target failed and could not put the old
  // content back, which the temporary now holds at its end.
  bool oldContentKept = false;
};

// Creates the temporary. False, with nothing created, where DOS could not create target
// either: a read-only file or a directory of that name, a wildcard in the name, a missing
// directory, a directory that takes no new file.
bool beginReplacement(std::string_view target, Replacement& file);
// Appends count bytes to the temporary; false when they did not all go out.
bool writeReplacement(Replacement& file, const void* data, uint32_t count);
// With ok, flushes the temporary and puts its content in place of the target; otherwise,
// or when that fails, the target is as it was. The one exception is a write over the target
// that failed and could not put the old content back: the temporary then stays, with that
// content at its end, and oldContentKept tells of it. Otherwise the temporary is gone. True
// when the target now holds the file.
bool finishReplacement(Replacement& file, bool ok);
