#pragma once
// libarchive, opened the first time an archive is read instead of linked into the tool: a
// command that meets no archive then maps none of it and the many libraries it pulls in
// (every start of the tool would pay for them). Its headers still give the types and
// constants; its functions are called through a Libarchive loaded here.
#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace archives {

// The soname of libarchive's runtime library, as a program linked with it would name it.
inline constexpr char libarchiveLibrary[] = "libarchive.so.13";

// The libarchive functions the readers call, each a Libarchive member named without the
// archive_ prefix.
#define VELMORA_LIBARCHIVE_FUNCTIONS(X)                                                                 \
  X(read_new) X(read_free) X(read_support_format_zip_seekable) X(read_support_format_raw)              \
  X(read_support_filter_gzip) X(read_support_filter_bzip2) X(read_support_filter_xz) X(read_open_memory) \
  X(read_next_header) X(read_data) X(error_string) X(format) X(entry_filetype) X(entry_pathname)             \
  X(entry_is_encrypted) X(entry_size_is_set) X(entry_size)

struct Libarchive {
#define VELMORA_LIBARCHIVE_MEMBER(name) decltype(&archive_##name) name = nullptr;
  VELMORA_LIBARCHIVE_FUNCTIONS(VELMORA_LIBARCHIVE_MEMBER)
#undef VELMORA_LIBARCHIVE_MEMBER
};

// The library, opened and filled in on the first call and kept for the rest of the process.
// nullptr, with one line naming the library or the function that is missing, when it cannot.
const Libarchive* libarchive(std::string& error);

}  // namespace archives
