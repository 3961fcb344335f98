/*
 * Turns SDL mouse, finger, key and window events into pushes on the engine's Input. handle() picks
 * the event apart, toView() converts its position, and down(), move() and up() push it while
 * tracking the one press in progress. source_ records which device owns that press, so the other
 * device's motion and releases are dropped until it ends. Positions depend on the sizes last given
 * to setGeometry(), so it has to be called again whenever the window or view changes.
 */
#include "platform/sdl/SdlInput.h"

namespace engine::platform {

namespace {
Key keyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_s: return Key::S;
    case SDLK_F11: return Key::F11;
    default: return Key::Other;
  }
}
}  // namespace

void SdlInput::setHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

void SdlInput::setGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                           SDL_Rect view) {
  // At least 1, because toView() divides by it. The output falls back to the window size set here,
  // which gives a scale of 1, so the window comes first.
  windowWidth_ = windowWidth > 0 ? windowWidth : 1;
  windowHeight_ = windowHeight > 0 ? windowHeight : 1;
  outputWidth_ = outputWidth > 0 ? outputWidth : windowWidth_;
  outputHeight_ = outputHeight > 0 ? outputHeight : windowHeight_;
  view_ = view;
}

// With a 1280x720 window, a 2560x1440 output and a view of {320, 0, 1920, 1440}, window point
// (400, 50) becomes pixel (800, 100) and then (480, 1340). Nothing is clamped: a point over a bar
// lies outside the view, negative to its left.
Vec2 SdlInput::toView(float windowX, float windowY) const {
  const float px = windowX * float(outputWidth_) / float(windowWidth_);
  const float py = windowY * float(outputHeight_) / float(windowHeight_);
  return {px - float(view_.x), float(view_.h) - (py - float(view_.y))};
}

void SdlInput::down(Vec2 p, Source s, SDL_FingerID finger) {
  if (source_ != Source::None) return;  // a second finger or button while one is down: ignored
  source_ = s;
  finger_ = finger;
  last_ = p;
  input_.pushPointerDown(p);
}

void SdlInput::move(Vec2 p) {
  last_ = p;
  input_.pushPointerMove(p);
}

void SdlInput::up(Vec2 p) {
  // finger_ may stay stale, as it is read only while source_ is Finger.
  source_ = Source::None;
  input_.pushPointerUp(p);
}

bool SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Events SDL makes from a finger (if the hint was ever overridden) would act twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      down(toView(float(e.button.x), float(e.button.y)), Source::Mouse, 0);
      return true;
    case SDL_MOUSEMOTION:
      // Motion with no button held is dropped here, so hovering never reaches the engine.
      if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return false;
      move(toView(float(e.motion.x), float(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          source_ != Source::Mouse)
        return false;
      up(toView(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      // Finger positions are fractions of the window.
      const Vec2 p = toView(e.tfinger.x * float(windowWidth_), e.tfinger.y * float(windowHeight_));
      if (e.type == SDL_FINGERDOWN) {
        down(p, Source::Finger, e.tfinger.fingerId);
        return true;
      }
      if (source_ != Source::Finger || e.tfinger.fingerId != finger_) return false;
      if (e.type == SDL_FINGERMOTION)
        move(p);
      else
        up(p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = keyOf(e.key.keysym.sym);
      // Held keys repeat their down event; only the first is pushed.
      if (key == Key::Other || (e.type == SDL_KEYDOWN && e.key.repeat)) return false;
      if (e.type == SDL_KEYDOWN)
        input_.pushKeyDown(key);
      else
        input_.pushKeyUp(key);
      return true;
    }
    case SDL_WINDOWEVENT:
      // A window that lost focus never hears the release: end the press where it was.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && source_ != Source::None) {
        // The real release, if it still comes, finds source_ at None and is dropped, so the press
        // ends once.
        up(last_);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace engine::platform
