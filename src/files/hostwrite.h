#pragma once
// Writing host files by their host paths, as the command-line tool names them, with the
// rules of the panels' replacement: the new content goes into a temporary beside the file
// (named as the panels name theirs) and is flushed before the old one is touched. A
// replaced file keeps its permission bits, its owner and the names that lead to it: a
// symbolic link is written through to the file it names, and a file of several hard links,
// or one of an owner this process may not give, is written over where it is, with the
// ending signals held meanwhile and its old content kept in the temporary until the new one
// is whole. An ending signal (SIGINT, SIGTERM, SIGHUP) takes the temporary away with it.
#include <cstdint>
#include <span>
#include <string>

// What identifies the content of a file: where it lies, its size, when it last changed.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
bool stampOfOpenFile(int fd, FileStamp& stamp);

enum class HostWrite : uint8_t {
  written,
  failed,   // why says what failed; the file is as it was
  changed,  // the file is no longer the one stamped: another program wrote it meanwhile
};

// Writes bytes to path ("-" is standard output); a device or pipe is written to as it is. A
// file without its owner's write bit, or one this user may not write, is refused, as the
// panels refuse to open one. With expected, the file path names must still be the one
// stamped when it is replaced; nothing is written over another program's change.
HostWrite writeFileBeside(const std::string& path, std::span<const uint8_t> bytes, std::string& why,
                          const FileStamp* expected = nullptr);

// How a write of a file that must not exist yet ended.
enum class NewFile { written, exists, failed, unsupported };
// Writes bytes as the new file path: unnamed in its directory and linked in once whole, so
// that not even a crash leaves a part of it, and a file of that name is never replaced.
// unsupported where the file system makes no unnamed files (nothing was written then).
NewFile writeNewFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why);
