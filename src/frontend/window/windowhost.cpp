#include "frontend/window/windowhost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frontend/exittext.h"
#include "frontend/bioskeys.h"
#include "frontend/printable.h"
#include "frontend/window/displayloss.h"
#include "frontend/window/placement.h"
#include "frontend/window/windowkeys.h"

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char windowTitle[] = "Velmora";
constexpr char waitingTitle[] = "Velmora - waiting for the emulator to end";
// How long an idle window sleeps in one event wait. Once its X connection is gone, SDL's
// wait no longer sleeps but goes round without end inside itself: a wait that ends lets
// the window find the loss.
constexpr int idleWaitMs = 500;

// What a frame's pixels are made from, as bytes: the text cells with the colours they
// show in, or the mode 13h picture through the DAC. The same bytes make the same pixels,
// and they are a small part of the pixels' size in text mode.
std::vector<uint8_t> frameSource(const platform::Video& video) {
  if (video.mode() == 0x13) return graphicsPixels(video, 3);
  TextFrame frame = captureTextFrame(video);
  std::vector<uint8_t> bytes(frame.characters.begin(), frame.characters.end());
  bytes.insert(bytes.end(), frame.attributes.begin(), frame.attributes.end());
  for (const platform::Rgb& c : frame.colours) bytes.insert(bytes.end(), {c.r, c.g, c.b});
  return bytes;
}

}  // namespace

WindowHost::~WindowHost() {
  // Should another connection of SDL's have ended the process, the window's is gone too.
  if (window_ != nullptr && !gone()) sdl_.Quit();
}

bool WindowHost::start(platform::Machine& machine, std::string& error) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool hasX11 = x11 != nullptr && *x11 != 0, hasWayland = wayland != nullptr && *wayland != 0;
  if (!hasX11 && !hasWayland) {
    error = "--window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (!loadSdl(sdl_, error)) return false;
  // Only the window systems the environment names: SDL's other drivers (the console's
  // frame buffer, an offscreen surface) would draw where no one sees it.
  // X11 first where both are there, as SDL itself prefers it.
  std::string drivers = hasX11 ? "x11" : "";
  if (hasWayland) drivers += drivers.empty() ? "wayland" : ",wayland";
  sdl_.SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
  sdl_.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl_.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (sdl_.Init(SDL_INIT_VIDEO) != 0) {
    error = "cannot open a window on the display " + std::string(hasX11 ? x11 : wayland) + ": " + sdl_.GetError();
    sdl_.Quit();
    return false;
  }
  window_ = sdl_.CreateWindow(windowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, textWidth,
                              textWidth * 3 / 4, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    // From as soon as there is a window to kill.
    watchDisplay(window_);
    if (!displayLost()) renderer_ = sdl_.CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr && !displayLost()) renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr && !displayLost()) {
    textTexture_ =
        sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, textWidth, textHeight);
    graphicsTexture_ = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          platform::graphicsWidth, platform::graphicsHeight);
  }
  // A window lost while it opened is dealt with at the program's first wait for a key.
  if ((textTexture_ == nullptr || graphicsTexture_ == nullptr) && !displayLost()) {
    error = std::string("cannot open a window: ") + sdl_.GetError();
    sdl_.Quit();
    window_ = nullptr;
    return false;
  }
  machine.dos.setExecHooks(beforeProgram, afterProgram, this);
  return true;
}

void WindowHost::draw(const FramePixels& frame) {
  SDL_Texture* texture = frame.width == textWidth ? textTexture_ : graphicsTexture_;
  sdl_.UpdateTexture(texture, nullptr, frame.pixels.data(), frame.width * 4);
  int width = 0, height = 0;
  sdl_.GetRendererOutputSize(renderer_, &width, &height);
  PictureRect place = placePicture(width, height, frame.width);
  sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_.RenderClear(renderer_);
  SDL_Rect target{place.x, place.y, place.width, place.height};
  sdl_.RenderCopy(renderer_, texture, nullptr, &target);
  sdl_.RenderPresent(renderer_);
}

void WindowHost::present(platform::Machine& machine) {
  if (gone()) return;
  // The pixels are made again only when what they are made from changed.
  std::vector<uint8_t> source = frameSource(machine.video);
  if (!stale_ && source == shownSource_) return;
  FramePixels next = framePixels(machine.video);
  draw(next);
  shown_ = std::move(next);
  shownSource_ = std::move(source);
  stale_ = false;
}

void WindowHost::close(platform::Machine& machine) {
  // Closing is F10; should the program still run after it, Ctrl+Break follows.
  if (!closing_) machine.keyboard.push(bios::function(10));
  closing_ = true;
}

void WindowHost::loseDisplay(platform::Machine& machine) {
  lost_ = true;
  window_ = nullptr;
  // Only this client was cut off: the window is gone, as if it had been closed.
  if (displayServerAnswers()) {
    close(machine);
    return;
  }
  std::fprintf(stderr, "velmora: the connection to the display %s was lost\n",
               printable(watchedDisplayName()).c_str());
  std::exit(displayLostExit);
}

void WindowHost::handle(const SDL_Event& event, platform::Machine& machine) {
  switch (event.type) {
    case SDL_QUIT:
      close(machine);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        stale_ = true;
      return;
    case SDL_KEYDOWN: {
      WindowKey key = windowKey(event.key.keysym.sym, event.key.keysym.mod);
      dropText_ = key.dropsText;
      switch (key.action) {
        case WindowAction::key: machine.keyboard.push(key.press); break;
        case WindowAction::ctrlBreak: machine.keyboard.pressBreak(); break;
        case WindowAction::toggleFullScreen:
          if (event.key.repeat == 0) {
            fullScreen_ = !fullScreen_;
            sdl_.SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            stale_ = true;
          }
          break;
        case WindowAction::none: break;
      }
      return;
    }
    case SDL_TEXTINPUT:
      if (dropText_) {
        dropText_ = false;
        return;
      }
      for (platform::KeyPress press : typedKeys(event.text.text)) machine.keyboard.push(press);
      return;
    default: return;
  }
}

void WindowHost::takeEvents(platform::Machine& machine, int timeoutMs) {
  if (lost_) return;
  SDL_Event event;
  // A loss found by any call since the last look (drawing too) ends the window here.
  bool got = !displayLost() && sdl_.WaitEventTimeout(&event, timeoutMs);
  while (got && !displayLost()) {
    handle(event, machine);
    got = sdl_.PollEvent(&event);
  }
  if (displayLost()) loseDisplay(machine);
}

void WindowHost::waitForKey(platform::Machine& machine) {
  while (!machine.keyboard.hasKey() && !machine.keyboard.breakPending()) {
    if (closing_) {
      machine.keyboard.pressBreak();
      return;
    }
    present(machine);
    takeEvents(machine, idleWaitMs);
  }
}

void WindowHost::sleep(platform::Machine& machine, unsigned ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  present(machine);
  // Keys pressed meanwhile are queued, as the BIOS buffers them.
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || lost_) break;
    takeEvents(machine, static_cast<int>(left));
  }
}

void WindowHost::terminate(platform::Machine& machine, int exitCode) {
  present(machine);
  if (!gone()) sdl_.Quit();
  window_ = nullptr;
  printExitText(machine);
  std::exit(exitCode);
}

void WindowHost::beforeProgram(void* host) {
  auto* self = static_cast<WindowHost*>(host);
  if (self->gone()) return;
  // The window cannot answer while the program runs: it says so, over a dimmed screen.
  self->sdl_.SetWindowTitle(self->window_, waitingTitle);
  FramePixels frame = self->shown_;
  drawNotice(frame, "Waiting for the emulator to end");
  self->draw(frame);
}

void WindowHost::afterProgram(void* host) {
  auto* self = static_cast<WindowHost*>(host);
  if (self->gone()) return;
  self->sdl_.SetWindowTitle(self->window_, windowTitle);
  // Keys pressed into the waiting window were meant for no one.
  self->sdl_.PumpEvents();
  self->sdl_.FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  self->dropText_ = false;
  self->stale_ = true;
}

}  // namespace frontend
