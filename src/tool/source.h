#pragma once
// A container file the commands read: its bytes, and what the readers made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "archives/archive.h"
#include "containers/container.h"
#include "tool/hostfiles.h"

namespace tool {

struct Source {
  std::string path;
  std::vector<uint8_t> bytes;  // the whole file, or for a listing of a TRD image only its catalogue
  uint64_t size = 0;
  bool readable = false;  // the file could be read (whatever it holds)
  Container container;
  // A zip named without a member: bytes are the archive's, and container is not read.
  archives::ArchiveKind archive = archives::ArchiveKind::none;
  int archiveLevel = 0;  // that zip's depth among the archives its path goes through, from 1
};

// No file the commands read as a container or as bare bytes is larger: the largest SCL
// archive, 255 files of 255 sectors, is 16,649,982 bytes, a disk image 655,360.
constexpr ReadBound spectrumFileBound{16 * 1024 * 1024, "a Spectrum file"};

// "ok", "unreadable", "unknown" or "damaged", as the JSON status.
std::string statusOf(const Source& source);

// Reads and identifies the file, through the archives its path reaches into (see
// archivepath.h). With listingOnly a TR-DOS image is read no further than its catalogue and
// system sector. False, with the one-line reason in why, when the file cannot be read or is
// unknown or damaged, and for a zip named without a member (archive then tells of it).
bool openSource(const std::string& path, Source& source, bool listingOnly, std::string& why);
// Identifies bytes already in source (read as the file name), as openSource does.
bool identifySource(Source& source, const std::string& name, std::string& why);
// The bytes of one of its files.
std::vector<uint8_t> sourceFileBytes(const Source& source, const ZxFile& file);
// The live files (deleted ones only with all) matching any of the patterns, or all when there
// are none; each pattern that matched nothing is named in unmatched.
std::vector<const ZxFile*> selectFiles(const Container& container, const std::vector<std::string>& patterns,
                                       bool all, std::vector<std::string>& unmatched);

}  // namespace tool
