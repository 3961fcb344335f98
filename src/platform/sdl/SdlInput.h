#pragma once
// SDL events into the engine's Input: one primary pointer (the first finger down, or the left
// mouse button) in the game view's pixels with the origin at the bottom left, and the keys the
// game knows. The view may have bars (at shapes beyond 4:3 or 21:9) and be high-DPI: positions go from window
// points to renderer pixels to the view rectangle.

#include <SDL.h>

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/ui/Input.h"

namespace engine::platform {

class SdlInput {
 public:
  explicit SdlInput(Input& input) : input_(input) {}

  // Fingers and the mouse are each read once (no touch-made mouse events and no mouse-made
  // touch events), and the Android back button reaches the game. Before SDL_Init.
  static void setHints();

  // The window's size in points, its drawable size in pixels and the game view inside it
  // (in pixels, top-left origin as SDL has it).
  void setGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight, SDL_Rect view);

  // True when the event was input and went to the engine.
  bool handle(const SDL_Event& e);

  // Window points to view pixels, origin bottom left.
  Vec2 toView(float windowX, float windowY) const;
  bool pointerDown() const { return source_ != Source::None; }

 private:
  enum class Source { None, Mouse, Finger };
  void down(Vec2 p, Source s, SDL_FingerID finger);
  void move(Vec2 p);
  void up(Vec2 p);

  Input& input_;
  Source source_ = Source::None;
  SDL_FingerID finger_ = 0;
  Vec2 last_;
  int windowWidth_ = 1280, windowHeight_ = 720;
  int outputWidth_ = 1280, outputHeight_ = 720;
  SDL_Rect view_{0, 0, 1280, 720};
};

}  // namespace engine::platform
