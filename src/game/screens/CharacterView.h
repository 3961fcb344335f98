#pragma once
// The character screen, the hub of the treatments: play starts the sequence with the face
// treatment, and every third build of the screen in a run opens the store page by itself, once
// the finale, any gate and any popup on the screen are over.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class CharacterView : public engine::Component {
 public:
  static constexpr int STORE_PAGE_EVERY = 3;         // visits
  static constexpr float STORE_PROMPT_QUIET = 1.0f;  // seconds with nothing up before it asks

  void rateUsClicked();
  void playButtonClick();

  static void describe(engine::Describe<CharacterView>& d);

 protected:
  void start() override;
  void update() override;

 private:
  // The finale plays, or a gate, the album or a catalogue popup is up (`starting`: the screen
  // has not run yet, so its own popups are down).
  bool busy(bool starting) const;
  void askForStorePage();

  bool storePromptDue_ = false;
  float quietFor_ = 0;
};

}  // namespace game
