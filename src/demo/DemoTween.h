#pragma once
// Starts one tween on its object when the scene starts, so a layout can make things pulse,
// spin and drift without code: kind "scaleTo" (value = scale), "moveTo" (value = position),
// "rotateBy" (value = turns), "punchPosition" or "shakePosition" (value = amount).

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace app {

class DemoTween : public engine::Component {
 public:
  std::string kind = "scaleTo";
  engine::Vec3 value{1, 1, 1};
  float time = 1;
  float delay = 0;
  std::string easeType = "easeInOutSine";
  std::string loopType = "pingPong";
  bool isLocal = true;  // moveTo and the position kinds: local position (canvas pixels)

  // Starts the tween again, replacing a running one of the same kind.
  void play();

  static void describe(engine::Describe<DemoTween>& d);

 protected:
  void start() override { play(); }
};

}  // namespace app
