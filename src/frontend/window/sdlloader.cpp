#include "frontend/window/sdlloader.h"

#include <dlfcn.h>

namespace frontend {

bool loadSdl(Sdl& sdl, std::string& error) {
  // The library stays open for the rest of the process: SDL_Quit ends its use, and it
  // may have started threads of its own that outlive the window.
  void* library = dlopen(sdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error = std::string("--window needs SDL2: ") + dlerror();
    return false;
  }
  std::string missing;
#define VELMORA_SDL_LOAD(name)                                                   \
  sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(library, "SDL_" #name)); \
  if (sdl.name == nullptr && missing.empty()) missing = "SDL_" #name;
  VELMORA_SDL_FUNCTIONS(VELMORA_SDL_LOAD)
#undef VELMORA_SDL_LOAD
  if (!missing.empty()) {
    dlclose(library);
    error = std::string("--window needs SDL2: ") + sdlLibrary + " has no " + missing;
    return false;
  }
  return true;
}

}  // namespace frontend
