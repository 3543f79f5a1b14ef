#pragma once
// Shared libraries that only some uses of a program need (the window's SDL2, the readers of
// archives, the hashes and XML of catalogues), opened the first time one of them is wanted
// instead of linked: every other start then maps none of them and the many libraries they
// pull in. Their headers still give the types and constants; their functions are called
// through pointers filled in here.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct RuntimeSymbol {
  const char* name;
  void** address;  // where the symbol's address goes
};

// Opens the library by its soname and finds each symbol. Empty, or one line that starts
// with needs ("--window needs SDL2") and says why it could not be had: the loader's own
// reason, or the symbol the library lacks. The library stays open for the rest of the
// process: what it started (threads, handlers) may outlive the use of it.
std::string openRuntimeLibrary(const char* soname, std::string_view needs, std::initializer_list<RuntimeSymbol> symbols);

}  // namespace platform
