#include "frontend/window/sdlloader.h"

#include "platform/runtimelibrary.h"

namespace frontend {

bool loadSdl(Sdl& sdl, std::string& error) {
  // SDL_Quit ends the use of the library; it stays open, as threads it started may outlive the window.
#define VELMORA_SDL_SYMBOL(name) {"SDL_" #name, reinterpret_cast<void**>(&sdl.name)},
  error = platform::openRuntimeLibrary(sdlLibrary, "--window needs SDL2", {VELMORA_SDL_FUNCTIONS(VELMORA_SDL_SYMBOL)});
#undef VELMORA_SDL_SYMBOL
  return error.empty();
}

}  // namespace frontend
