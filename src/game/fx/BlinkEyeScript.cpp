/*
 * Keeps a blink chain going: each timer's completion, called by the name registered in describe(),
 * toggles the lid and starts the next timer.
 */
#include "game/fx/BlinkEyeScript.h"

#include "engine/scene/Registry.h"
#include "game/fx/BlinkTimer.h"

namespace game {

void BlinkEyeScript::describe(engine::Describe<BlinkEyeScript>& d) {
  d.operation("BlinkEye", &BlinkEyeScript::blinkEye);
}

void BlinkEyeScript::awake() { startBlinkTimer(gameObject(), FIRST, "BlinkEye"); }

void BlinkEyeScript::blinkEye() {
  engine::GameObject& o = gameObject();
  startBlinkTimer(o, toggleShown(o) ? LID_SHOWN : LID_HIDDEN, "BlinkEye");
}

}  // namespace game
