#pragma once
// The game scene's side of the advertising SDKs: it makes this build's SDKs (simulated on the
// desktop), tells them the child-directed settings from the build settings before anything is
// requested, starts Chartboost with its app ID and signature (build settings), and gives the
// SDKs the game clock each frame. The adapters reach the SDKs through it.
//
// It sits on the ads manager's object (which survives scene loads) so it lives as long as the
// adapters do.

#include <memory>

#include "engine/scene/Component.h"
#include "game/ads/sdk/AdsServices.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class AdsPlatform : public engine::Component {
 public:
  // The live platform's SDKs, made on first use; null (with an error line) without a platform.
  static std::shared_ptr<ads::AdsServices> services();
  // The old door: the active world's AdsPlatform. New code asks its own world
  // (world.service<AdsPlatform>()); this goes once its last callers move: the class-level advert calls.
  static AdsPlatform* instance();

  static void describe(engine::Describe<AdsPlatform>& d);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  ads::AdsServices& ensure();
  std::shared_ptr<ads::AdsServices> services_;
};

}  // namespace game
