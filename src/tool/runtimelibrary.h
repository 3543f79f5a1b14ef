#pragma once
// Shared libraries that only some commands use (MD5 and SHA-1, the XML catalogues), opened
// the first time one of them is wanted instead of linked: every other command then starts
// without loading them and the libraries they pull in.
#include <initializer_list>
#include <string>

namespace tool {

struct RuntimeSymbol {
  const char* name;
  void** address;  // where the symbol's address goes
};

// Opens soname and finds each symbol; empty, or one line naming what could not be had
// ("WHAT needs SONAME: why"). The library stays open for the rest of the process.
std::string openRuntimeLibrary(const char* soname, const char* what, std::initializer_list<RuntimeSymbol> symbols);

}  // namespace tool
