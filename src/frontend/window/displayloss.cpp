#include "frontend/window/displayloss.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>

namespace frontend {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);

// Xlib is opened by SDL itself; these are its functions, found in the copy it opened.
struct Xlib {
  ErrorHandler (*SetErrorHandler)(ErrorHandler) = nullptr;
  IoErrorHandler (*SetIOErrorHandler)(IoErrorHandler) = nullptr;
  void (*SetIOErrorExitHandler)(Display*, IoErrorExitHandler, void*) = nullptr;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
};

Xlib xlib;
std::string displayName;
volatile bool lost = false;

// For every connection of the process (SDL may open more than the window's): Xlib's own
// handler would print a line of its own, and the window says what happened itself.
extern "C" int onIoError(Display*) {
  lost = true;
  return 0;
}
// An error of one request, such as a drawable the server dropped as it went away: Xlib's
// own handler would end the process. Drawing is all the window asks of the server, and a
// connection that is really gone is dealt with where it is found.
extern "C" int onError(Display*, XErrorEvent*) { return 0; }
// For the window's connection: returning, instead of ending the process, lets the call
// that found the loss return.
extern "C" void onIoErrorExit(Display*, void*) {}

template <typename F>
bool find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

void watchDisplay(SDL_Window* window) {
  // Looked up here rather than with the window's other SDL functions, so that the X
  // headers its answer needs stay in this file.
  SDL_bool (*getWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
  void* sdl = dlopen(sdlLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (sdl == nullptr || !find(sdl, "SDL_GetWindowWMInfo", getWindowWMInfo)) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!getWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return;
  // An Xlib older than its exit handler can only end the process as it always did.
  if (!find(library, "XSetErrorHandler", xlib.SetErrorHandler) ||
      !find(library, "XSetIOErrorHandler", xlib.SetIOErrorHandler) ||
      !find(library, "XSetIOErrorExitHandler", xlib.SetIOErrorExitHandler) ||
      !find(library, "XOpenDisplay", xlib.OpenDisplay) || !find(library, "XCloseDisplay", xlib.CloseDisplay))
    return;
  const char* name = std::getenv("DISPLAY");
  displayName = name != nullptr ? name : "";
  xlib.SetErrorHandler(onError);
  xlib.SetIOErrorHandler(onIoError);
  xlib.SetIOErrorExitHandler(info.info.x11.display, onIoErrorExit, nullptr);
}

bool displayLost() { return lost; }

bool displayServerAnswers() {
  if (xlib.OpenDisplay == nullptr) return false;
  Display* display = xlib.OpenDisplay(displayName.c_str());
  if (display == nullptr) return false;
  xlib.CloseDisplay(display);
  return true;
}

std::string watchedDisplayName() { return displayName; }

}  // namespace frontend
