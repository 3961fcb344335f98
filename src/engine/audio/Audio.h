#pragma once
// engine/audio: the sound model (sources, one-shots, listener volume) over a mixer backend.
//
// Sound: the backend a world plays through, a headless stand-in that records what it is asked,
// the AudioSource component and the global listener volume.
//
// The backend is shaped for a mixer with channels: a source owns a reserved channel (so a loop
// can be stopped or re-volumed later), one-shots take any free channel, and the listener
// volume is the mixer's master volume. All volumes are 0..1.
//
// While paused (the app in the background, a full-screen advert), sources keep their place and
// come back on resume; a one-shot that sounds is let fade and one asked for is dropped, so that
// nothing fired under the pause bursts out at once when it ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundLedger.h"
#include "engine/scene/Component.h"

namespace engine {

// A volume or level held to 0..1; NaN counts as silence, so a broken slider can never blast.
inline float clampVolume(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }

struct AudioClip;
class World;
template <class T>
class Describe;

// What a sound is, for its level: a parent sets music, effects and voices apart.
enum class SoundGroup : uint8_t { Effects, Music, Voices };
inline constexpr int SOUND_GROUPS = 3;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  using SourceId = uint32_t;  // 0 is never a source

  // A voice of its own that can loop, be stopped and change volume.
  virtual SourceId createSource() = 0;
  // Stops the voice if it sounds, then frees it.
  virtual void destroySource(SourceId id) = 0;
  // Restarts the clip from the beginning if the source is already playing.
  virtual void play(SourceId id, const AudioClip& clip, bool loop, float volume) = 0;
  virtual void stop(SourceId id) = 0;
  virtual bool isPlaying(SourceId id) const = 0;
  virtual void setSourceVolume(SourceId id, float volume) = 0;
  // Fire and forget; several may sound at once.
  virtual void playOneShot(const AudioClip& clip, float volume) = 0;
  // The listener volume, clamped to 0..1.
  virtual void setMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  // The app went to the background (true) or came back (false).
  virtual void pauseAll(bool paused) = 0;
  // Game time passing; only a headless backend needs it, a real one follows the sound card.
  virtual void advance(double /*seconds*/) {}
  // Holds a source where it is (true) and lets it go on from there (false); a held source
  // counts as playing. Playing or stopping it lets go of the hold.
  virtual void holdSource(SourceId id, bool held) = 0;
  virtual bool isHeld(SourceId id) const = 0;

  // The level of a group of sounds, 0..1, by which each source and one-shot of the group is
  // multiplied (sources take a new level on their next update).
  void setGroupLevel(SoundGroup group, float level);
  float groupLevel(SoundGroup group) const { return levels_[static_cast<int>(group)]; }
  // The listener volume eased to `target` over `seconds` (0 or less: at once); a later call or
  // setMasterVolume takes its place. The world steps it every frame.
  void fadeMasterTo(float target, float seconds);
  void stepMasterFade(double seconds);
  bool masterFading() const { return fadeLeft_ > 0; }

  // The name a source's ledger lines carry (its object's name).
  void nameSource(SourceId id, std::string name) { ledger_.nameSource(id, std::move(name)); }
  // Every start and stop by clip and source; keeps and prints nothing unless asked.
  SoundLedger& ledger() { return ledger_; }
  const SoundLedger& ledger() const { return ledger_; }

 protected:
  SoundLedger ledger_;

 private:
  float levels_[SOUND_GROUPS] = {1, 1, 1};
  float fadeFrom_ = 0, fadeTarget_ = 0, fadeTime_ = 0, fadeLeft_ = 0;
};

// Plays nothing, but records every call as a readable line and keeps time with advance():
//   "create 1", "play 1 Demo/Loop loop", "play 1 Demo/Click", "volume 1 0.5", "stop 1",
//   "destroy 1", "oneshot Demo/Click 1", "master 0", "pause", "resume".
// A non-looping source plays until its clip's length has passed; a looping one until stopped.
// While paused, time stands still for the sources; the one-shots that sound end (a real mixer
// fades them out) and those asked for are dropped. Its ledger keeps the last LEDGER_ENTRIES.
class HeadlessAudio : public AudioBackend {
 public:
  static constexpr size_t LEDGER_ENTRIES = 4096;
  HeadlessAudio() { ledger_.keep(LEDGER_ENTRIES); }

  std::vector<std::string> calls;  // every call, for tests to read
  // Off: `calls` stays empty (a long headless run would otherwise grow it without end).
  void setRecording(bool on) { recording_ = on; }

  SourceId createSource() override;
  void destroySource(SourceId id) override;
  void play(SourceId id, const AudioClip& clip, bool loop, float volume) override;
  void stop(SourceId id) override;
  bool isPlaying(SourceId id) const override;
  void setSourceVolume(SourceId id, float volume) override;
  void playOneShot(const AudioClip& clip, float volume) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  void pauseAll(bool paused) override;
  void advance(double seconds) override;
  void holdSource(SourceId id, bool held) override;
  bool isHeld(SourceId id) const override;
  // Seconds a source has played of its clip since it last started (held time not counted).
  double playedFor(SourceId id) const;

  // One-shots still sounding.
  size_t activeOneShots() const { return oneShots_.size(); }
  // The volume a source was last given; 0 for an unknown source.
  float sourceVolume(SourceId id) const;
  size_t sourceCount() const { return sources_.size(); }
  bool paused() const { return paused_; }
  // Every source that sounds now (or would, but for a pause), as "Game/RazorStart on RazorStart".
  std::vector<std::string> sounding() const;

 private:
  struct Voice {
    double remaining = 0;  // seconds left of a non-looping clip
    double played = 0;     // seconds since the start, holds left out
    bool playing = false;
    bool held = false;
    bool loop = false;
    float volume = 1;
    std::string clip;
  };
  std::unordered_map<SourceId, Voice> sources_;
  std::vector<double> oneShots_;  // seconds left of each one-shot
  SourceId lastId_ = 0;
  float master_ = 1;
  bool paused_ = false;
  bool recording_ = true;
  void record(std::string call) {
    if (recording_) calls.push_back(std::move(call));
  }
};

// Plays a clip on its object's own voice. The voice exists from awake to destroy; disabling
// the component (or its object) stops it, and enabling it again replays when playOnAwake.
// Changing `volume` while playing takes effect on the next frame.
class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;
  // "effects" (the default), "music" or "voices": the level it is played at.
  std::string group;

  // Without a clip, or on an inactive or disabled source: one warning, nothing plays.
  void play();
  void stop();
  bool isPlaying() const;
  // Overlapping sounds at volume * volumeScale; does not touch the source's own clip. They
  // take the level of the source's group, or of `as`.
  void playOneShot(const AudioClip* clip, float volumeScale = 1);
  void playOneShot(const AudioClip* clip, SoundGroup as, float volumeScale = 1);
  // Holds the sound where it is, or lets it go on (AudioBackend::holdSource).
  void hold(bool held);
  bool isHeld() const;
  SoundGroup soundGroup() const;
  AudioBackend::SourceId sourceId() const { return id_; }
  // Gives the voice back to the backend, which outlives the world (an app keeps one backend
  // for every world it starts): the world, torn down as a whole without onDestroy, calls it.
  void releaseVoice();

  static void describe(Describe<AudioSource>& d);

 protected:
  void awake() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void startVoice();
  bool canSound(const AudioClip* c, const char* what) const;
  float heardVolume() const;  // volume times the group's level
  AudioBackend::SourceId id_ = 0;
  float sentVolume_ = 1;  // what the backend has, to notice changes of `volume` and the level
};

// The global listener volume, as the game reads and writes it (the settings' sound switch).
struct AudioListener {
  static float volume(World& w);
  static void setVolume(World& w, float v);
  static void fadeTo(World& w, float v, float seconds);
};

// "effects", "music", "voices" (and "" for effects); nothing for another name.
std::optional<SoundGroup> soundGroupNamed(std::string_view name);

}  // namespace engine
