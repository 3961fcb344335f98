#pragma once
// The level selection: one card per treatment; a card stores its level's name as the level
// picked last and opens that treatment. Only the leg spa asks for an advert on the way.

#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class LevelSelectionView : public engine::Component {
 public:
  // Bound to each card with its level name ("FACETREATMENT", "FACESPA", "LEGSPA", "BODYSPA").
  void onLevelClicked(const std::string& levelName);

  static void describe(engine::Describe<LevelSelectionView>& d);

 protected:
  void start() override;
};

}  // namespace game
