#pragma once
// Drifts a cloud to the left by a fixed step every frame (not per second), with no bound: the
// cloud leaves its screen and keeps going for as long as the screen lives.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class CloudMovement : public engine::Component {
 public:
  static constexpr float STEP = 0.006f;  // world units per frame

  static void describe(engine::Describe<CloudMovement>& d);

 protected:
  void update() override;
};

}  // namespace game
