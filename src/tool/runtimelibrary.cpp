/*
 * Opens a shared library and fills in the listed symbol addresses, or returns the first failure as
 * text.
 */
#include "tool/runtimelibrary.h"

#include <dlfcn.h>

namespace tool {

std::string openRuntimeLibrary(const char* soname, const char* what, std::initializer_list<RuntimeSymbol> symbols) {
  std::string needs = std::string(what) + " needs " + soname + ": ";
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return needs + dlerror();
  for (const RuntimeSymbol& symbol : symbols) {
    *symbol.address = dlsym(library, symbol.name);
    if (*symbol.address == nullptr) {
      // Addresses stored by earlier rounds are stale after this and must not be used.
      dlclose(library);
      return needs + "it has no " + symbol.name;
    }
  }
  return {};
}

}  // namespace tool
