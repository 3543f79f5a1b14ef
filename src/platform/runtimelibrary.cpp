/*
 * Loads a shared library at run time and fills the caller's pointers symbol by symbol, stopping at
 * the first one missing.
 */
#include "platform/runtimelibrary.h"

#include <dlfcn.h>

namespace platform {

std::string openRuntimeLibrary(const char* soname, std::string_view needs, std::initializer_list<RuntimeSymbol> symbols) {
  std::string why = std::string(needs) + ": ";
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return why + dlerror();
  for (const RuntimeSymbol& symbol : symbols) {
    *symbol.address = dlsym(library, symbol.name);
    if (*symbol.address == nullptr) {
      // Pointers filled before this one must not be called afterwards.
      dlclose(library);
      return why + soname + " has no " + symbol.name;
    }
  }
  return {};
}

}  // namespace platform
