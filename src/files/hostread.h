#pragma once
// Reading host files by their host paths, as the command-line tool names them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// Reads the whole of an open file from its start, within bound as readWholeFile; path names
// it in why.
bool readOpenFile(int fd, const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes,
                  std::string& why);
