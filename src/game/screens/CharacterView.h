#pragma once
// The character screen, the hub of the treatments: play starts the sequence with the face
// treatment, and every third build of the screen in a run opens the store page by itself.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class CharacterView : public engine::Component {
 public:
  static constexpr int STORE_PAGE_EVERY = 3;  // visits

  void rateUsClicked();
  void playButtonClick();

  static void describe(engine::Describe<CharacterView>& d);

 protected:
  void start() override;
};

}  // namespace game
