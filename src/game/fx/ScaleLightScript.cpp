/*
 * Starts one endless ping-pong scale tween in awake and keeps no state: 1 s towards 0.99 and 1 s
 * back, so a full pulse takes 2 s.
 */
#include "game/fx/ScaleLightScript.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"

namespace game {

void ScaleLightScript::describe(engine::Describe<ScaleLightScript>&) {}

void ScaleLightScript::awake() {
  engine::tween::scaleTo(gameObject(), {{"scale", engine::Vec3{0.99f, 0.99f, 0}},
                                        {"time", 1.0f},
                                        {"easetype", "easeInOutSine"},
                                        {"looptype", "pingPong"}});
}

}  // namespace game
