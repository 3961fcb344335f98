#pragma once
// Draws what the desktop's simulated ad networks have on screen, above every screen of the
// game: a banner strip at the top or bottom edge of the real view (whatever its shape), and a
// full-screen test advert that blocks the screen below, pauses the game's sounds and closes with its close
// button (a rewarded video only when its countdown has run out; the back key does the same). Each is plainly
// marked as a test advert. A tap on the advert itself is passed to its network, which writes the link down
// instead of opening it.
//
// Its object must be a root of the game scene: it is kept on top of every other root.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TestAdOverlay : public engine::Component {
 public:
  // Layout references.
  engine::GameObject* banner = nullptr;
  engine::Text* bannerCaption = nullptr;
  engine::GameObject* fullScreen = nullptr;
  engine::Text* headline = nullptr;
  engine::Text* detail = nullptr;     // network and kind
  engine::Text* placement = nullptr;  // ad unit or location
  engine::Text* countdown = nullptr;
  engine::GameObject* closeButton = nullptr;

  void onCloseClick();
  void onAdvertClick();
  void onBannerClick();

  bool showingFullScreen() const { return soundsPaused_; }

  static void describe(engine::Describe<TestAdOverlay>& d);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void pauseSounds(bool paused);
  bool soundsPaused_ = false;
};

}  // namespace game
