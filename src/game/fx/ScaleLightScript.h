#pragma once
// A slow, slight pulse of a light between its own scale and 0.99, started once.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class ScaleLightScript : public engine::Component {
 public:
  static void describe(engine::Describe<ScaleLightScript>& d);

 protected:
  void start() override;
};

}  // namespace game
