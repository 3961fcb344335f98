/*
 * Makes the events queued since the last call this frame's list and derives the one-frame flags
 * from them; the held state and pointer position carry over.
 */
#include "engine/ui/Input.h"

namespace engine {

void Input::beginFrame() {
  // After the swap queued_ holds last frame's events, so it must be cleared.
  frame_.swap(queued_);
  queued_.clear();
  pressed_ = released_ = false;
  keysDown_ = 0;
  for (const InputEvent& e : frame_) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        position_ = e.position;
        held_ = pressed_ = true;
        break;
      case InputEvent::Type::PointerMove: position_ = e.position; break;
      case InputEvent::Type::PointerUp:
        position_ = e.position;
        // An up without a press moves the pointer but reports no release.
        if (held_) released_ = true;
        held_ = false;
        break;
      case InputEvent::Type::KeyDown:
        // A held key repeats on some platforms: only the first down counts.
        if (!(keysHeld_ & bit(e.key))) keysDown_ |= bit(e.key);
        keysHeld_ |= bit(e.key);
        break;
      case InputEvent::Type::KeyUp: keysHeld_ &= ~bit(e.key); break;
    }
  }
}

}  // namespace engine
