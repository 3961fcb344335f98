#pragma once
// The pictures a character wears (hat, glasses, beard), drawn in a layout piece of their own and
// moved under the character they dress when the screen starts: they then follow the character
// wherever the screen draws it (position, scale, edge anchor) and are drawn with it, under the
// screen's buttons. `wearer` is the character's path from the screen's root object.

#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class WornItems : public engine::Component {
 public:
  std::string wearer;  // e.g. "Girl"

  static void describe(engine::Describe<WornItems>& d);

 protected:
  void awake() override;
};

}  // namespace game
