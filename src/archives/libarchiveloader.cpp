#include "archives/libarchiveloader.h"

#include <dlfcn.h>

namespace archives {

namespace {

// Opens the library and fills in every function; the line of what is missing otherwise.
std::string load(Libarchive& functions) {
  void* library = dlopen(libarchiveLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::string("reading archives needs libarchive: ") + dlerror();
  std::string missing;
#define VELMORA_LIBARCHIVE_LOAD(name)                                                                \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "archive_" #name));    \
  if (functions.name == nullptr && missing.empty()) missing = "archive_" #name;
  VELMORA_LIBARCHIVE_FUNCTIONS(VELMORA_LIBARCHIVE_LOAD)
#undef VELMORA_LIBARCHIVE_LOAD
  if (missing.empty()) return {};
  dlclose(library);
  return std::string("reading archives needs libarchive: ") + libarchiveLibrary + " has no " + missing;
}

}  // namespace

const Libarchive* libarchive(std::string& error) {
  static Libarchive functions;
  static const std::string failure = load(functions);
  error = failure;
  return failure.empty() ? &functions : nullptr;
}

}  // namespace archives
