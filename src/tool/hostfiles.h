#pragma once
// The tool's own file access on the host: whole reads, and writes that go beside the target
// and are renamed over it once complete, so that no output is ever left half-written.
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The most bytes a whole read takes, and the kind of file that is never larger, as the
// refusal names it ("a TR-DOS file").
struct ReadBound {
  size_t maxBytes;
  const char* kind;
};
// Reads the whole file ("-" is standard input), at most bound.maxBytes of it: a longer file,
// or a device or pipe that goes on (/dev/zero), is refused once a byte more has come. False
// with the one-line reason in why.
bool readWholeFile(const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why);
// Reads at most count bytes from the start of the file and gives its size.
bool readFilePrefix(const std::string& path, size_t count, std::vector<uint8_t>& bytes, uint64_t& size,
                    std::string& why);
// Writes bytes to path ("-" is standard output): into a temporary beside it, flushed when it
// replaces a file, then renamed over it; a device or pipe is written to as it is. A file
// without its owner's write bit, or one this user may not write, is refused. False, with
// nothing left behind, on any failure.
bool writeFileBeside(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);
// How a write of a file that must not exist yet ended.
enum class NewFile { written, exists, failed, unsupported };
// Writes bytes as the new file path: unnamed in its directory and linked in once whole, so
// that not even a crash leaves a part of it, and a file of that name is never replaced.
// unsupported where the file system makes no unnamed files (nothing was written then).
NewFile writeNewFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// The last component of a path.
std::string baseName(const std::string& path);

}  // namespace tool
