#pragma once
// The tune follows the screen: the menu's tune under the shell screens, its calm variation
// under the four treatments. A change fades the playing tune out, then starts the other one
// from its beginning and fades it in, so nothing cuts off mid-note. Sits on the music's own
// sound source.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
struct AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class MusicForScreens : public engine::Component {
 public:
  const engine::AudioClip* menuTune = nullptr;
  const engine::AudioClip* treatmentTune = nullptr;
  float fadeTime = 0.8f;  // seconds out, and again in

  static void describe(engine::Describe<MusicForScreens>& d);

 protected:
  void start() override;
  void update() override;

 private:
  engine::AudioSource* source_ = nullptr;
  float fullVolume_ = 1;
};

}  // namespace game
