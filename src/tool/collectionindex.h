#pragma once
// Brings the collection's index up to date with folders on the host: every container under
// them (archive members too), every file in each, tape names, BASIC text and the loading
// screen. A host file whose path, size, modification time and inode are unchanged is not
// read again; one that is gone leaves the index. Changes are committed in batches, each
// host file whole within one, so a run stopped at any point leaves an index the next run
// completes.
#include <cstdint>
#include <functional>
#include <string>

#include "tool/collectiondb.h"
#include "tool/source.h"

namespace tool {

struct IndexCounts {
  uint64_t found = 0;      // host files under the folders (known once the walk has counted)
  uint64_t done = 0;       // host files looked at
  uint64_t read = 0;       // of those, read (new or changed)
  uint64_t removed = 0;    // host files gone from the index
  uint64_t failed = 0;     // host files or folders that could not be read
  std::string folder;      // the folder being walked
};

struct IndexOptions {
  // Counts the files before the walk, so that found is known as it goes.
  bool countFirst = false;
  // The index's own file, not indexed (nor its -wal and -shm beside it) when it lies inside.
  std::string database;
  // Called after each host file and each problem (a line for standard error, or empty).
  std::function<void(const IndexCounts&, const std::string& problem)> report;
};

// A file's own bytes, as the index hashes them: a program with its variables, any other
// file its length, as a disk would keep it (a tape block too long for a disk: all of it).
std::vector<uint8_t> ownFileBytes(const Source& source, const ZxFile& file);

// Indexes the host file or folder root (an absolute path). False with the reason in why
// when the database failed; a file that cannot be read is only counted and reported.
bool indexCollection(CollectionDb& db, const std::string& root, const IndexOptions& options, IndexCounts& counts,
                     std::string& why);

}  // namespace tool
