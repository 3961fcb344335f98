#pragma once
// The tune follows the screen: the menu's tune under the shell screens, its calm variation
// under the four treatments. Each tune has a sound source of its own and keeps its place: the
// one going is held where it is once faded out, and comes back from there when its screens do.
// A change cross-fades the two (one comes up as the other goes down, so the music never dips).
// Both sources play at the music's level.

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
  // The treatment tune's own source; none: the menu's source plays both, one after the other.
  engine::AudioSource* treatmentSource = nullptr;
  float fadeTime = 0.8f;  // seconds of the cross-fade

  static void describe(engine::Describe<MusicForScreens>& d);

 protected:
  void start() override;
  void update() override;

 private:
  void crossFade(engine::AudioSource& up, const engine::AudioClip* upClip, engine::AudioSource& down);
  void oneSource(const engine::AudioClip* wanted);
  engine::AudioSource* menuSource_ = nullptr;
  float fullVolume_ = 1;
};

}  // namespace game
