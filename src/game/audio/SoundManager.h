#pragma once
// The one long-lived owner of the game's sounds. Tool sounds run on sound sources of their own
// (set in the game scene) and are started and stopped by the tools; short effects and the
// cheering voices are fired once on the manager's own sound source and may overlap. Volume and
// mute belong to the global listener volume (the settings panel), not here.

#include <deque>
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
  const engine::AudioClip* stepDone = nullptr;       // a finished step's chime, with its hearts
  const engine::AudioClip* gateWrong = nullptr;      // the grown-ups' gate's wrong key
  const engine::AudioClip* finaleTune = nullptr;     // the flourish of a finished round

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
  // unless it already plays (never a restart), off stops it. A one-shot clip: on plays it
  // through the manager's own source, where one-shots may overlap; off does nothing. A voice
  // (the four cheers, "youMadeItVoice", "endScreenWow", or "cheer": one of the four cheers,
  // evenly, from the world's random numbers) waits for the voice that sounds to end; "idleCheer"
  // is a cheer that nobody earned and sounds only after VOICE_QUIET seconds without a voice (off:
  // drawn but held back, as the other cheers' draws are the same whether it sounds or not). An
  // unknown name is an error in the log.
  void play(std::string_view name, bool on = true);
  static constexpr const char* CHEER = "cheer";
  static constexpr const char* IDLE_CHEER = "idleCheer";

  // Voices sound one at a time, each a little apart from the one before; an unasked cheer keeps
  // this far from every other voice. At most VOICES_WAITING wait their turn (more are dropped:
  // a burst of praise would otherwise run on long after what earned it).
  static constexpr double VOICE_GAP = 0.15;
  static constexpr double VOICE_QUIET = 4.0;
  static constexpr size_t VOICES_WAITING = 3;
  // Whether a voice sounds now or waits its turn.
  bool voiceBusy() const;

  // Stops the long tool sounds that could outlive their screen (the back key's change of
  // screen): if any of rash ice, wax, razor on hair, razor start, towel or oil plays, all six
  // stop. (The tools stop their own loops as they go; this is the back key's second line.)
  void stopSoundIfPlaying();

  // The voices again in the game's language now (a parent chose another).
  void relocaliseVoices();

  static void describe(engine::Describe<SoundManager>& d);

 protected:
  void awake() override;
  void update() override;

 private:
  // Layouts name the sound; "Stop" turns a tool sound off.
  void playFromLayout(const std::string& name) { play(name, true); }
  void stopFromLayout(const std::string& name) { play(name, false); }
  const engine::AudioClip* randomCheer();
  // A voice in its turn: at once when none sounds, else after the one that does.
  void say(const engine::AudioClip* clip, bool earned = true);
  void startVoice(const engine::AudioClip* clip, bool earned);
  bool isVoice(const engine::AudioClip* const SoundManager::*clip) const;
  void toolSound(engine::AudioSource* source, const char* field, bool flag);
  void oneShot(const engine::AudioClip* clip);
  bool isVoice(const engine::AudioClip* clip) const;
  engine::AudioSource* ownSource();

  std::deque<const engine::AudioClip*> waitingVoices_;
  double voiceEnds_ = -1e9;  // game time at which the last voice started ends
};

}  // namespace game
