/*
 * Plays one idle preset per object, either as a looping tween or as a chain of one-shot blink
 * timers. The timers call back by operation name, and each callback toggles the picture and starts
 * the next timer. The pose saved at start is what rest() and restorePose() return to.
 */
#include "game/fx/ActionManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"
#include "game/fx/BlinkTimer.h"

namespace game {

using engine::Vec3;

// The operation names must match the strings given to startBlinkTimer(), or a blink chain ends at
// its first timer.
void ActionManager::describe(engine::Describe<ActionManager>& d) {
  d.field("actionType", &ActionManager::actionType);
  d.operation("BlinkEye", &ActionManager::blinkEye);
  d.operation("Blink", &ActionManager::blink);
}

void ActionManager::start() {
  engine::GameObject& o = gameObject();
  // The pose is saved before any tween starts, while the object is still where the layout or
  // screen put it.
  started_ = true;
  restPosition_ = o.transform().localPosition();
  restRotation_ = o.transform().localEulerAngles();
  switch (actionType) {
    case KelvoActionType::SCALE:
      // z goes to 0 too, which a flat picture does not show.
      engine::tween::scaleTo(o, {{"scale", Vec3{1.3f, 1.3f, 0}},
                                 {"time", 0.5f},
                                 {"easetype", "easeInOutSine"},
                                 {"looptype", "pingPong"}});
      break;
    case KelvoActionType::ROTATE:
      engine::tween::rotateBy(o, {{"amount", Vec3{0, 0, -0.1f}},  // -36 degrees
                                  {"time", 0.6f},
                                  {"easetype", "easeInOutQuad"},
                                  {"looptype", "pingPong"}});
      break;
    // A picture that starts shown stays so for 1.1 s, hides for 0.1 s, then shows for 2.1 s, and
    // so on.
    case KelvoActionType::BLINKEYE: startBlinkTimer(o, BLINK_EYE_FIRST, "BlinkEye"); break;
    // The amount is in whole turns, so each loop ends at the angle where the next begins.
    case KelvoActionType::ROTATE360:
      engine::tween::rotateBy(
          o, {{"amount", Vec3{0, 0, -1}}, {"time", 0.8f}, {"easetype", "linear"}, {"looptype", "loop"}});
      break;
    case KelvoActionType::ROTATE360FLIPY:
      engine::tween::rotateBy(
          o, {{"amount", Vec3{0, -1, 0}}, {"time", 0.8f}, {"easetype", "linear"}, {"looptype", "loop"}});
      break;
    case KelvoActionType::SHAKE:
      engine::tween::shakePosition(
          o,
          {{"amount", Vec3{2, 2, 2}}, {"time", 1.0f}, {"easetype", "easeInCubic"}, {"looptype", "pingPong"}});
      break;
    case KelvoActionType::PUNCH:
      // The same wiggle the tools give themselves in the tray.
      engine::tween::punchPosition(o, {{"amount", Vec3{0.25f, 0.25f, 0}},
                                       {"time", 1.0f},
                                       {"easetype", "easeInOutQuad"},
                                       {"looptype", "loop"}});
      break;
    case KelvoActionType::BLINK: startBlinkTimer(o, BLINK_STEP, "Blink"); break;
  }
  // Any other number from a layout: nothing to play.
}

void ActionManager::rest() {
  // Stopped first, so that no running tween moves the object again after the pose is restored.
  engine::tween::stop(gameObject());
  restorePose();
}

void ActionManager::restorePose() {
  engine::GameObject& o = gameObject();
  // Before start() the saved pose holds no real values, and applying it would displace the object.
  if (started_) {
    o.transform().setLocalPosition(restPosition_);
    o.transform().setLocalEulerAngles(restRotation_);
  }
  // Also brings back a picture that a blink had left hidden at scale 0.
  o.transform().setLocalScale({1, 1, 1});
}

void ActionManager::blinkEye() {
  engine::GameObject& o = gameObject();
  // The toggle runs first and returns the new state, which picks how long that state lasts.
  startBlinkTimer(o, toggleShown(o) ? BLINK_EYE_OPEN : BLINK_EYE_SHUT, "BlinkEye");
}

void ActionManager::blink() {
  engine::GameObject& o = gameObject();
  toggleShown(o);
  startBlinkTimer(o, BLINK_STEP, "Blink");
}

void ActionManager::pauseAllInScene(engine::GameObject& root) { engine::tween::pause(root, true); }
void ActionManager::resumeAllInScene(engine::GameObject& root) { engine::tween::resume(root, true); }
void ActionManager::stopAllInScene(engine::GameObject& root) { engine::tween::stop(root, true); }

}  // namespace game
