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

// A file open for reading ("-" is standard input), read from its start in steps with one
// open: a first part, and the rest when that part shows the rest is wanted.
class HostFileReader {
 public:
  HostFileReader() = default;
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;
  // False, with the one-line reason in why, when it cannot be opened or is a directory.
  bool open(const std::string& path, std::string& why);
  // Reads a file already open (and kept open by its owner) from where it stands.
  void adopt(int fd, const std::string& path);
  // Reads on until bytes (what the earlier steps read) holds count bytes or the file ends.
  bool readTo(size_t count, std::vector<uint8_t>& bytes, std::string& why);
  // The size of a file that has one (a regular file, or a disk device, which seeks to its
  // end alike); for a pipe or character device the bytes read so far.
  uint64_t size(const std::vector<uint8_t>& bytes) const;
  bool sized() const { return sized_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool owned_ = false;
  bool sized_ = false;
  uint64_t size_ = 0;
};

// Reads the whole file ("-" is standard input), at most bound.maxBytes of it: a longer file,
// or a device or pipe that goes on (/dev/zero), is refused once a byte more has come. False
// with the one-line reason in why.
bool readWholeFile(const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why);
// The same for the rest of a file of which bytes holds what was read so far.
bool readRestWithin(HostFileReader& file, const ReadBound& bound, std::vector<uint8_t>& bytes, std::string& why);
// Reads at most count bytes from the start of the file and gives its size.
bool readFilePrefix(const std::string& path, size_t count, std::vector<uint8_t>& bytes, uint64_t& size,
                    std::string& why);
// Reads the whole of an open file from its start, within bound as readWholeFile; path names
// it in why.
bool readOpenFile(int fd, const std::string& path, const ReadBound& bound, std::vector<uint8_t>& bytes,
                  std::string& why);
