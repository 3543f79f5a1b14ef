/*
 * Fills one process-wide table of libarchive functions on the first call; later calls get that
 * table or the same failure again.
 */
#include "archives/libarchiveloader.h"

#include "platform/runtimelibrary.h"

namespace archives {

const Libarchive* libarchive(std::string& error) {
  static Libarchive functions;
#define VELMORA_LIBARCHIVE_SYMBOL(name) {"archive_" #name, reinterpret_cast<void**>(&functions.name)},
  // Being static, a failed load is never retried.
  static const std::string failure = platform::openRuntimeLibrary(
      libarchiveLibrary, "reading archives needs libarchive", {VELMORA_LIBARCHIVE_FUNCTIONS(VELMORA_LIBARCHIVE_SYMBOL)});
#undef VELMORA_LIBARCHIVE_SYMBOL
  error = failure;
  return failure.empty() ? &functions : nullptr;
}

}  // namespace archives
