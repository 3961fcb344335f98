#pragma once
// The demo's cheering: the round button's click and a full progress bar both end here.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class AudioSource;
class ParticleSystem;
class Image;
struct AudioClip;
struct Sprite;
}  // namespace engine

namespace app {

class DemoStage : public engine::Component {
 public:
  engine::GameObject* title = nullptr;    // punched on a cheer
  engine::AudioSource* sounds = nullptr;  // plays the one-shots
  engine::ParticleSystem* sparkles = nullptr;
  engine::Image* buttonIcon = nullptr;  // becomes the replay icon after the first press
  const engine::Sprite* replayIcon = nullptr;
  const engine::AudioClip* clickClip = nullptr;
  const engine::AudioClip* cheerClip = nullptr;
  const engine::AudioClip* sparkleClip = nullptr;

  // The button: a click, then the cheer.
  void celebrate();
  // A cheer without the click (the progress bar is full).
  void cheer();
  int cheers() const { return cheers_; }

  static void describe(engine::Describe<DemoStage>& d);

 protected:
  void start() override;

 private:
  int cheers_ = 0;
  engine::Vec3 titleHome_;  // a punch that replaces a running one starts from here, not mid-swing
};

}  // namespace app
