/*
 * Turns plain layout fields into one call of the tween library. play puts the timing and easing
 * that the kinds share into one argument set, then the kind string picks the tween and the
 * argument name under which value is passed. An unknown kind starts nothing and logs an error with
 * the object's path.
 */
#include "demo/DemoTween.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"

namespace app {

using namespace engine;

void DemoTween::describe(Describe<DemoTween>& d) {
  d.field("kind", &DemoTween::kind);
  d.field("value", &DemoTween::value);
  d.field("time", &DemoTween::time);
  d.field("delay", &DemoTween::delay);
  d.field("easeType", &DemoTween::easeType);
  d.field("loopType", &DemoTween::loopType);
  d.field("isLocal", &DemoTween::isLocal);
  d.operation("Play", &DemoTween::play);
}

void DemoTween::play() {
  TweenArgs args{{"time", time}, {"delay", delay}, {"easetype", easeType}, {"looptype", loopType}};
  GameObject& o = gameObject();
  if (kind == "scaleTo") {
    args.emplace("scale", value);
    tween::scaleTo(o, args);
  } else if (kind == "rotateBy") {
    args.emplace("amount", value);
    tween::rotateBy(o, args);
  } else if (kind == "moveTo") {
    args.emplace("position", value);
    // Only the position tweens receive islocal; for scaleTo and rotateBy the isLocal field has no
    // effect.
    args.emplace("islocal", isLocal);
    tween::moveTo(o, args);
  } else if (kind == "punchPosition" || kind == "shakePosition") {
    args.emplace("amount", value);
    args.emplace("islocal", isLocal);
    if (kind == "punchPosition")
      tween::punchPosition(o, args);
    else
      tween::shakePosition(o, args);
  } else {
    Log::error("DemoTween on '" + o.path() + "': unknown kind \"" + kind +
               "\" (scaleTo, moveTo, rotateBy, punchPosition, shakePosition)");
  }
}

}  // namespace app
