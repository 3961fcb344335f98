#pragma once
// A slow, slight pulse of a light between its own scale and 0.99, started once when the object is
// created (also when the script itself is switched off in the layout).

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
  void awake() override;
};

}  // namespace game
