#pragma once
// A lost connection to the X server. Xlib ends the process from inside whatever call finds
// the connection gone, and the cleanup that exit then runs talks to the dead connection
// again and aborts. Watched here instead, the loss only sets a flag: the call that found
// it returns, and the window must then make no more calls on that display. An error of a
// single request (a drawable the server dropped as it went away) no longer ends the
// process either.
#include <string>

#include "frontend/window/sdlloader.h"

namespace frontend {

// Watches the X connection of the window; nothing for other window systems.
void watchDisplay(SDL_Window* window);
// True once the watched connection is gone.
bool displayLost();
// Whether the X server of the watched connection still takes connections: it does when
// only this client was cut off (a window manager's kill, xdotool windowkill), not when
// the server itself went away.
bool displayServerAnswers();
// The display's name, as DISPLAY gave it.
std::string watchedDisplayName();

}  // namespace frontend
