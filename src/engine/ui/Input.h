#pragma once
// Pointer and key input. The backend pushes events as they come; they become visible to
// polling and to the UI at the start of the next frame, in order.

#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class Key { Back, S, F11, Other };

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp } type;
  Vec2 position;  // screen pixels, origin bottom left
  Key key = Key::Other;
};

class Input {
 public:
  void pushPointerDown(Vec2 screen) { queued_.push_back({InputEvent::Type::PointerDown, screen}); }
  void pushPointerMove(Vec2 screen) { queued_.push_back({InputEvent::Type::PointerMove, screen}); }
  void pushPointerUp(Vec2 screen) { queued_.push_back({InputEvent::Type::PointerUp, screen}); }
  void pushKeyDown(Key key) { queued_.push_back({InputEvent::Type::KeyDown, {}, key}); }
  void pushKeyUp(Key key) { queued_.push_back({InputEvent::Type::KeyUp, {}, key}); }

  Vec2 pointerPosition() const { return position_; }
  bool pointerHeld() const { return held_; }
  bool pointerPressedThisFrame() const { return pressed_; }
  bool pointerReleasedThisFrame() const { return released_; }
  bool keyDown(Key key) const { return (keysDown_ & ~hidden_) & bit(key); }
  bool keyHeld(Key key) const { return (keysHeld_ & ~hidden_) & bit(key); }
  // Takes this frame's key-down for itself (an overlay that answers the back key): polling
  // after the call no longer sees it.
  void consumeKeyDown(Key key) { keysDown_ &= ~bit(key); }

  // World side: while a popup is up, the components that are not its own do not see the back
  // key (the developer's S key still reaches its tool).
  void setBackHidden(bool hidden) { hidden_ = hidden ? bit(Key::Back) : 0u; }
  // World side: takes the queued events as this frame's.
  void beginFrame();
  const std::vector<InputEvent>& frameEvents() const { return frame_; }

 private:
  static unsigned bit(Key k) { return 1u << static_cast<unsigned>(k); }
  std::vector<InputEvent> queued_, frame_;
  Vec2 position_;
  bool held_ = false, pressed_ = false, released_ = false;
  unsigned keysDown_ = 0, keysHeld_ = 0;
  unsigned hidden_ = 0;
};

}  // namespace engine
