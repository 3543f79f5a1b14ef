#pragma once
// The front end in a window of its own: the VGA screen in real pixels (the text font
// in 9x16 cells, mode 13h at 320x200), scaled to the window, and keys from the window.
// It sleeps in the window system's event wait: an idle window costs no CPU.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/window/displayloss.h"
#include "frontend/window/framepixels.h"
#include "frontend/window/sdlloader.h"
#include "platform/machine.h"

namespace frontend {

class WindowHost : public platform::Host {
 public:
  WindowHost() = default;
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Loads SDL, opens the window and installs the DOS program-execution hooks. False,
  // with a one-line reason, when there is no display to open it on or no SDL to open it with.
  bool start(platform::Machine& machine, std::string& error);

  void waitForKey(platform::Machine& machine) override;
  void sleep(platform::Machine& machine, unsigned ms) override;
  [[noreturn]] void terminate(platform::Machine& machine, int exitCode) override;

 private:
  Sdl sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* textTexture_ = nullptr;
  SDL_Texture* graphicsTexture_ = nullptr;
  FramePixels shown_;
  std::vector<uint8_t> shownSource_;  // what shown_ was made from (frameSource)
  bool stale_ = true;      // the window must be drawn again whatever the frame
  bool closing_ = false;   // the window was closed: F10 was given
  bool dropText_ = false;  // the key just pressed was not a typed character
  bool fullScreen_ = false;
  bool lost_ = false;      // the loss of the X connection was dealt with

  // The exit status when the X server itself went away.
  static constexpr int displayLostExit = 1;

  // The X connection is gone, found or not yet dealt with: no more calls on it.
  bool gone() const { return lost_ || displayLost(); }
  void present(platform::Machine& machine);
  void draw(const FramePixels& frame);
  // Waits up to timeoutMs for an event, then takes all that came; deals with a lost
  // connection found on the way.
  void takeEvents(platform::Machine& machine, int timeoutMs);
  void handle(const SDL_Event& event, platform::Machine& machine);
  // The window was closed: F10, then Ctrl+Break should the program still run.
  void close(platform::Machine& machine);
  // The connection was found lost: a window cut off from a server that still runs counts
  // as closed; a server gone ends the program with one line and displayLostExit.
  void loseDisplay(platform::Machine& machine);

  static void beforeProgram(void* host);
  static void afterProgram(void* host);
};

}  // namespace frontend
