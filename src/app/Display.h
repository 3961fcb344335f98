#pragma once
// The display: a window with its renderer, or an off-screen surface with a software renderer
// when headless; the game view's place in it; presenting a frame.

#include <SDL.h>

namespace app {

constexpr int REFERENCE_WIDTH = 1280;
constexpr int REFERENCE_HEIGHT = 720;

// The game view in an output of the given size: the whole output from 4:3 to 21:9 (the safe
// area of 16:9 stays whole and the backgrounds reach that far); beyond those shapes the largest
// centred rectangle of the nearest one, with black bars on the other sides.
SDL_Rect fitView(int outputWidth, int outputHeight);
// The widest and the tallest view shapes the game fills.
constexpr double WIDEST_ASPECT = 21.0 / 9.0;
constexpr double TALLEST_ASPECT = 4.0 / 3.0;

// Where the view sits: the window's size in points, the output's in pixels, and the view in
// the output.
struct Geometry {
  int windowWidth = REFERENCE_WIDTH, windowHeight = REFERENCE_HEIGHT;
  int outputWidth = REFERENCE_WIDTH, outputHeight = REFERENCE_HEIGHT;
  SDL_Rect view{0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT};
};

class Display {
 public:
  Display() = default;
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // A window of the given size, or (headless) an off-screen surface of it. False (logged)
  // when SDL refuses.
  bool open(bool headless, int width, int height);

  SDL_Renderer* renderer() const { return renderer_; }
  // Headless: the surface the software renderer draws into; else none.
  SDL_Surface* target() const { return target_; }
  // SDL's software renderer drawing into the window's own surface: it is given to the drawer
  // each frame (a resize makes a new one), so that it blends faded pictures itself, as headless.
  bool softwareWindow() const { return softwareWindow_; }
  SDL_Surface* windowSurface() const;
  // The renderer waits for the display: the loop need not sleep.
  bool vsync() const { return vsync_; }

  // The geometry now, from the renderer's output and the window's size.
  Geometry measure() const;
  // The last measured view (the reference size before the first).
  const SDL_Rect& view() const { return view_; }
  void setView(const SDL_Rect& view) { view_ = view; }

  // A window between full screen and not; nothing headless. False when there is no window.
  bool toggleFullscreen();
  void present();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool softwareWindow_ = false;
  SDL_Rect view_{0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT};
};

}  // namespace app
