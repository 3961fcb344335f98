#pragma once
// The one long-lived owner of the game's sounds. Tool sounds run on sound sources of their own
// (set in the game scene) and are started and stopped by the tools; short effects and the
// cheering voices are fired once on the manager's own sound source and may overlap. Volume and
// mute belong to the global listener volume (the settings panel), not here.

#include <string>
#include <string_view>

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

  // Every sound by its field's name, through one call. A tool sound source: on starts it
  // unless it already plays (never a restart), off stops it. A one-shot clip, or "cheer" (one
  // of the four cheers, evenly, from the world's random numbers): on plays it through the
  // manager's own source, where one-shots may overlap; off does nothing. An unknown name is an
  // error in the log.
  void play(std::string_view name, bool on = true);
  static constexpr const char* CHEER = "cheer";

  // Stops the long tool sounds that could outlive their screen (the back key's change of
  // screen): if any of rash ice, wax, razor on hair, razor start, towel or oil plays, all six
  // stop. (The tools stop their own loops as they go; this is the back key's second line.)
  void stopSoundIfPlaying();

  // The voices again in the game's language now (a parent chose another).
  void relocaliseVoices();

  static void describe(engine::Describe<SoundManager>& d);

 protected:
  void awake() override;

 private:
  // Layouts name the sound; "Stop" turns a tool sound off.
  void playFromLayout(const std::string& name) { play(name, true); }
  void stopFromLayout(const std::string& name) { play(name, false); }
  void playRandomCheer();
  void toolSound(engine::AudioSource* source, const char* field, bool flag);
  void oneShot(const engine::AudioClip* clip);
  bool isVoice(const engine::AudioClip* clip) const;
  engine::AudioSource* ownSource();
};

}  // namespace game
