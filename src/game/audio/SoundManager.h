#pragma once
// The one long-lived owner of the game's sounds. Tool sounds run on sound sources of their own
// (set in the game scene) and are started and stopped by the tools; short effects and the
// cheering voices are fired once on the manager's own sound source and may overlap. Volume and
// mute belong to the global listener volume (the settings panel), not here.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
 public:
  // One-shot clips; an unset clip simply stays silent.
  const engine::AudioClip* buttonClick = nullptr;
  const engine::AudioClip* noseStrip = nullptr;
  const engine::AudioClip* stripDrop = nullptr;
  const engine::AudioClip* stripRemove = nullptr;
  const engine::AudioClip* stoneSound = nullptr;
  const engine::AudioClip* wellDoneVoice = nullptr;
  const engine::AudioClip* niceVoice = nullptr;
  const engine::AudioClip* greatVoice = nullptr;
  const engine::AudioClip* awesomeVoice = nullptr;
  const engine::AudioClip* youMadeItVoice = nullptr;
  const engine::AudioClip* endScreenWow = nullptr;
  const engine::AudioClip* cameraShutter = nullptr;  // the photo camera's click

  // Tool sound sources. Public: the settings panel stops four of them itself.
  engine::AudioSource* lipBamSound = nullptr;
  engine::AudioSource* wrinkleCream = nullptr;  // the wrinkle cream and the leg cream share it
  engine::AudioSource* iceRashSound = nullptr;
  engine::AudioSource* tweezerSound = nullptr;
  engine::AudioSource* pimpleSuckerSound = nullptr;
  engine::AudioSource* maskSound = nullptr;
  engine::AudioSource* razorSoundStart = nullptr;
  engine::AudioSource* razorSoundOnHair = nullptr;
  engine::AudioSource* waxSound = nullptr;
  engine::AudioSource* towelSound = nullptr;
  engine::AudioSource* oilSound = nullptr;

  // The old door: the active world's SoundManager. New code asks its own world
  // (world.service<SoundManager>()); this goes once its last callers move: the tools and treatments.
  static SoundManager* instance();

  // Tool sounds: true starts the source unless it already plays (never a restart), false
  // stops it.
  void LipBamSoundPlay(bool flag);
  void WrinkleCreamSoundPlay(bool flag);
  void IceRashSoundPlay(bool flag);
  void TweezerSoundPlay(bool flag);
  void PimpleSuckerSoundPlay(bool flag);
  void MaskSoundPlay(bool flag);
  void RazorStartSoundPlay(bool flag);
  void RazorOnHairSoundPlay(bool flag);
  void WaxOnHairSoundPlay(bool flag);
  void CreamSoundPlay(bool flag);
  void TowelSoundPlay(bool flag);
  void OilSoundPlay(bool flag);

  // One-shots through the manager's own source.
  void PlayButtonClickSound();
  void PlayBlackHeadSound();
  void StripDropSound();
  void StripRemoveSound();
  void StonePlaceSound();
  void YouMadeItVoice();
  void EndScreenWowVoice();
  void PlayCameraShutterSound();
  // One of the four cheers, evenly, from the world's random numbers.
  void PlayRandomCheerVoice();

  // Stops the long tool sounds that could outlive their screen (the back key's change of
  // screen): if any of rash ice, wax, razor on hair, razor start, towel or oil plays, all six
  // stop. (The tools stop their own loops as they go; this is the back key's second line.)
  void StopSoundIfPlaying();

  static void describe(engine::Describe<SoundManager>& d);

 protected:
  void awake() override;

 private:
  // Layouts pass a flag as a number (0 is false), since event arguments have no booleans.
  template <void (SoundManager::*Op)(bool)>
  void flagFromLayout(float value) {
    (this->*Op)(value != 0);
  }
  void toolSound(engine::AudioSource* source, const char* field, bool flag);
  void oneShot(const engine::AudioClip* clip);
  engine::AudioSource* ownSource();
};

}  // namespace game
