/*
 * Registers five component classes, the four idle animations and the screenshot tool, with the
 * engine's global registry, each under a string equal to its class name.
 */
#include "game/fx/FxComponents.h"

#include "engine/scene/Registry.h"
#include "game/fx/ActionManager.h"
#include "game/fx/BlinkEyeScript.h"
#include "game/fx/CloudMovement.h"
#include "game/fx/ScaleLightScript.h"
#include "game/fx/TakeScreenshot.h"

namespace game {

void registerFxComponents() {
  engine::Registry& r = engine::Registry::global();
  r.add<ActionManager>("ActionManager");
  r.add<BlinkEyeScript>("BlinkEyeScript");
  r.add<ScaleLightScript>("ScaleLightScript");
  r.add<CloudMovement>("CloudMovement");
  r.add<TakeScreenshot>("TakeScreenshot");
}

}  // namespace game
