#pragma once
// SDL2, opened when the window front end starts instead of linked into the program: a
// session in the terminal or without a screen then maps none of SDL and the many
// libraries it pulls in. SDL's headers still give the types and constants; its
// functions are called through an Sdl loaded here.
#include <SDL.h>

#include <string>

namespace frontend {

// The soname of SDL2's runtime library, as a program linked with it would name it.
inline constexpr char sdlLibrary[] = "libSDL2-2.0.so.0";

// The SDL functions the window calls, each an Sdl member named without the SDL_ prefix.
#define VELMORA_SDL_FUNCTIONS(X)                                                                           \
  X(Init) X(Quit) X(GetError) X(SetHint) X(SetHintWithPriority) X(CreateWindow) X(SetWindowTitle)          \
  X(SetWindowFullscreen) X(CreateRenderer) X(GetRendererOutputSize) X(SetRenderDrawColor) X(RenderClear)   \
  X(RenderCopy) X(RenderPresent) X(CreateTexture) X(UpdateTexture) X(WaitEventTimeout) X(PollEvent)        \
  X(PumpEvents) X(FlushEvents)

struct Sdl {
#define VELMORA_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
  VELMORA_SDL_FUNCTIONS(VELMORA_SDL_MEMBER)
#undef VELMORA_SDL_MEMBER
};

// Opens the SDL2 library by its soname and fills in every function. False, with one
// line naming the library or the function that is missing, when it cannot.
bool loadSdl(Sdl& sdl, std::string& error);

}  // namespace frontend
