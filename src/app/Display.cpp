#include "app/Display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "platform/sdl/SdlRenderer.h"

namespace app {

namespace {
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 180;
}  // namespace

SDL_Rect fitView(int outputWidth, int outputHeight) {
  const int w = std::max(1, outputWidth), h = std::max(1, outputHeight);
  SDL_Rect view{0, 0, w, h};
  const double aspect = double(w) / double(h);
  if (aspect > WIDEST_ASPECT)
    view.w = std::min(w, int(std::lround(double(h) * WIDEST_ASPECT)));
  else if (aspect < TALLEST_ASPECT)
    view.h = std::min(h, int(std::lround(double(w) / TALLEST_ASPECT)));
  view.w = std::max(1, view.w);
  view.h = std::max(1, view.h);
  view.x = (w - view.w) / 2;
  view.y = (h - view.h) / 2;
  return view;
}

Display::~Display() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (target_) SDL_FreeSurface(target_);
  target_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

bool Display::open(bool headless, int width, int height) {
  if (headless) {
    // In the pictures' own format: every blit onto it takes the fast paths.
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, engine::SdlRenderer::FRAME_FORMAT);
    renderer_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
    if (!renderer_) {
      engine::Log::error(std::string("cannot make the off-screen renderer: ") + SDL_GetError());
      return false;
    }
    return true;
  }
  window_ = SDL_CreateWindow("Sparkle Spa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    engine::Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
  // Asked for the software renderer (SDL_RENDER_DRIVER=software): it draws into the window's
  // surface, and that surface is shown without a GPU renderer under it (which would load the
  // GL drivers, tens of MB, for nothing).
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && SDL_strcasecmp(driver, "software") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  if (!renderer_) {
    engine::Log::warning(std::string("no accelerated renderer (") + SDL_GetError() +
                         "); drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    engine::Log::error(std::string("cannot make a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    softwareWindow_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer says it waits for the display, but its present returns at once:
    // trusted, the loop drew as fast as it could, and on two cores the window's copies starved
    // the picture workers (the loading screen at 1080p never ended). It is paced instead.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !softwareWindow_;
    engine::Log::info(std::string("app: renderer ") + info.name + (vsync_ ? ", vsync" : ""));
  }
  return true;
}

SDL_Surface* Display::windowSurface() const { return window_ ? SDL_GetWindowSurface(window_) : nullptr; }

Geometry Display::measure() const {
  Geometry g;
  SDL_GetRendererOutputSize(renderer_, &g.outputWidth, &g.outputHeight);
  g.windowWidth = g.outputWidth;
  g.windowHeight = g.outputHeight;
  if (window_) SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  g.view = fitView(g.outputWidth, g.outputHeight);
  return g;
}

bool Display::toggleFullscreen() {
  if (!window_) return false;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    engine::Log::warning(std::string("cannot toggle full screen: ") + SDL_GetError());
  return true;
}

void Display::present() { SDL_RenderPresent(renderer_); }

}  // namespace app
