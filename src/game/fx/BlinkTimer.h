#pragma once
// The one-shot timer of the blink chains: a scale-to tween with no target scale, so it changes
// nothing and only calls `completion` on the object after `seconds`. Being a tween, it pauses
// and stops with the object's other tweens, which is how a chain is ended.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Tween.h"

namespace game {

inline void startBlinkTimer(engine::GameObject& object, float seconds, const char* completion) {
  // "aplha" rides along in the table but no tween reads it.
  engine::tween::scaleTo(
      object,
      {{"aplha", 1.0f}, {"time", seconds}, {"oncompletetarget", &object}, {"oncomplete", completion}});
}

// Shows a hidden picture (scale x exactly 0) or hides a shown one; true if it is now shown.
inline bool toggleShown(engine::GameObject& object) {
  const bool hidden = object.transform().localScale().x == 0.0f;
  object.transform().setLocalScale(hidden ? engine::Vec3{1, 1, 1} : engine::Vec3{0, 0, 0});
  return hidden;
}

}  // namespace game
