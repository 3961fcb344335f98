/*
 * Holds the sound code shared by the backends, a backend that plays nothing but keeps account of
 * what would sound, and the scene components that drive either. An AudioSource owns one backend
 * voice by id, from awake to onDestroy, and sends it the product of its own volume and its group's
 * level. HeadlessAudio writes each command to a record, reports starts, stops and one-shots to a
 * ledger, and moves its voices on only when advance is called. Master fades live in the base class
 * and reach a backend through setMasterVolume.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <charconv>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Shortest form that reads back the same float: "1", "0.5", "0.1".
std::string number(float v) {
  // The shortest form of a float takes well under 32 characters, so the conversion cannot run out
  // of room.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string idText(AudioBackend::SourceId id) { return std::to_string(id); }

}  // namespace

// ---- AudioBackend -------------------------------------------------------------------------

void AudioBackend::setGroupLevel(SoundGroup group, float level) {
  // Only stores the level. A playing AudioSource picks it up in its next update, while a one-shot
  // keeps the level it started with.
  levels_[static_cast<int>(group)] = clampVolume(level);
}

void AudioBackend::fadeMasterTo(float target, float seconds) {
  target = clampVolume(target);
  // Written as a negation so that NaN also counts as no time. Clearing fadeLeft_ ends a running
  // fade, which would otherwise overwrite this volume at its next step.
  if (!(seconds > 0)) {
    fadeLeft_ = 0;
    setMasterVolume(target);
    return;
  }
  // Starts from the volume reached so far, so a fade that replaces another one does not jump.
  fadeFrom_ = masterVolume();
  fadeTarget_ = target;
  fadeTime_ = fadeLeft_ = seconds;
}

void AudioBackend::stepMasterFade(double seconds) {
  if (fadeLeft_ <= 0 || !(seconds > 0)) return;
  fadeLeft_ = std::max(0.0f, fadeLeft_ - static_cast<float>(seconds));
  // fadeTime_ is above 0 whenever fadeLeft_ is. Fading from 1 to 0 over 2 s, a first step of 0.5 s
  // leaves 1.5 s, so done is 0.25 and the volume 0.75.
  const float done = 1 - fadeLeft_ / fadeTime_;
  setMasterVolume(fadeFrom_ + (fadeTarget_ - fadeFrom_) * done);
}

// Exact, lower-case names only. An empty name means effects, while an unknown one gives nothing,
// so that the caller can warn about it.
std::optional<SoundGroup> soundGroupNamed(std::string_view name) {
  if (name.empty() || name == "effects") return SoundGroup::Effects;
  if (name == "music") return SoundGroup::Music;
  if (name == "voices") return SoundGroup::Voices;
  return std::nullopt;
}

// ---- HeadlessAudio ------------------------------------------------------------------------

AudioBackend::SourceId HeadlessAudio::createSource() {
  SourceId id = ++lastId_;
  sources_[id] = Voice{};
  record("create " + idText(id));
  return id;
}

// The ledger hears of the stop before it forgets the source, and the voice is erased last because
// isPlaying still has to find it.
void HeadlessAudio::destroySource(SourceId id) {
  record("destroy " + idText(id));
  if (isPlaying(id)) ledger_.stopped(id);
  ledger_.forgetSource(id);
  sources_.erase(id);
}

// Starts the voice afresh: its time goes back to 0 and an earlier hold is lifted. The command is
// recorded even for an unknown id, which then changes nothing else.
void HeadlessAudio::play(SourceId id, const AudioClip& clip, bool loop, float volume) {
  record("play " + idText(id) + " " + clip.path + (loop ? " loop" : ""));
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  Voice& v = it->second;
  v.loop = loop;
  v.volume = clampVolume(volume);
  v.remaining = clip.length;
  v.played = 0;
  v.held = false;
  // A clip of no length ends at once unless it loops, so it never counts as started.
  v.playing = loop || clip.length > 0;
  v.clip = clip.path;
  if (v.playing) ledger_.started(id, clip.path);
}

void HeadlessAudio::stop(SourceId id) {
  record("stop " + idText(id));
  // Stopping a silent voice is recorded as a command, but the ledger is told only when something
  // was sounding.
  if (auto it = sources_.find(id); it != sources_.end() && it->second.playing) {
    it->second.playing = false;
    it->second.held = false;
    ledger_.stopped(id);
  }
}

void HeadlessAudio::holdSource(SourceId id, bool held) {
  record(std::string(held ? "hold " : "go on ") + idText(id));
  // A hold takes effect only on a playing voice; one asked for before play is ignored.
  if (auto it = sources_.find(id); it != sources_.end() && it->second.playing) it->second.held = held;
}

bool HeadlessAudio::isHeld(SourceId id) const {
  auto it = sources_.find(id);
  return it != sources_.end() && it->second.held;
}

double HeadlessAudio::playedFor(SourceId id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? 0.0 : it->second.played;
}

bool HeadlessAudio::isPlaying(SourceId id) const {
  auto it = sources_.find(id);
  return it != sources_.end() && it->second.playing;
}

// Held voices are listed too, since holding leaves them playing. Sorting makes the result
// independent of the order in which the sources are stored.
std::vector<std::string> HeadlessAudio::sounding() const {
  std::vector<std::string> out;
  for (const auto& [id, v] : sources_)
    if (v.playing) out.push_back(v.clip + " on " + ledger_.nameOf(id));
  std::sort(out.begin(), out.end());
  return out;
}

void HeadlessAudio::setSourceVolume(SourceId id, float volume) {
  record("volume " + idText(id) + " " + number(clampVolume(volume)));
  if (auto it = sources_.find(id); it != sources_.end()) it->second.volume = clampVolume(volume);
}

float HeadlessAudio::sourceVolume(SourceId id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? 0.0f : it->second.volume;
}

void HeadlessAudio::playOneShot(const AudioClip& clip, float volume) {
  record("oneshot " + clip.path + " " + number(clampVolume(volume)));
  // A one-shot asked for during a pause is dropped, not saved up for the resume.
  if (paused_) {
    ledger_.droppedOneShot(clip.path);
    return;
  }
  ledger_.oneShot(clip.path);
  if (clip.length > 0) oneShots_.push_back(clip.length);
}

void HeadlessAudio::setMasterVolume(float volume) {
  master_ = clampVolume(volume);
  record("master " + number(master_));
}

// Voices keep their place through a pause, as advance stands still, but one-shots are lost.
// Repeating the same state is recorded without clearing or reporting anything again.
void HeadlessAudio::pauseAll(bool paused) {
  if (paused && !paused_) oneShots_.clear();  // faded out on a real mixer
  if (paused != paused_) ledger_.paused(paused);
  paused_ = paused;
  record(paused ? "pause" : "resume");
}

// Looping voices only gather played time, while others also run down. Two steps of 0.6 s on a 1 s
// clip leave 0.4 and then -0.2, which ends it with 1.2 s played, as steps are not cut at the
// clip's end.
void HeadlessAudio::advance(double seconds) {
  if (paused_ || !(seconds > 0)) return;
  for (auto& [id, v] : sources_) {
    if (!v.playing || v.held) continue;
    v.played += seconds;
    if (v.loop) continue;
    v.remaining -= seconds;
    if (v.remaining <= 0) v.playing = false;
  }
  for (double& left : oneShots_) left -= seconds;
  std::erase_if(oneShots_, [](double left) { return left <= 0; });
}

// ---- AudioSource --------------------------------------------------------------------------

void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip);
  d.field("loop", &AudioSource::loop);
  d.field("volume", &AudioSource::volume);
  d.field("playOnAwake", &AudioSource::playOnAwake);
  d.field("group", &AudioSource::group);
  d.operation("Play", &AudioSource::play);
  d.operation("Stop", &AudioSource::stop);
}

// Read from the text on every call, so a changed group takes effect without a restart. A wrong
// name falls back silently here because awake has already warned.
SoundGroup AudioSource::soundGroup() const { return soundGroupNamed(group).value_or(SoundGroup::Effects); }

float AudioSource::heardVolume() const { return volume * world().audio().groupLevel(soundGroup()); }

void AudioSource::awake() {
  if (!soundGroupNamed(group))
    Log::warning("AudioSource on '" + gameObject().path() + "': no sound group \"" + group +
                 "\" (effects, music, voices); it plays as effects");
  id_ = world().audio().createSource();
  world().audio().nameSource(id_, gameObject().name());
}

void AudioSource::onEnable() {
  if (!playOnAwake) return;
  // Calls startVoice directly, without the checks in canSound, so awake must have created the
  // voice by now.
  if (clip)
    startVoice();
  else
    Log::warning("AudioSource on '" + gameObject().path() + "' has no clip; cannot play on awake");
}

void AudioSource::update() {
  if (!id_) return;
  // Compares the product, so a change of volume, group or group level is noticed alike, and the
  // backend gets a command only when the result differs.
  if (const float heard = heardVolume(); heard != sentVolume_) {
    sentVolume_ = heard;
    world().audio().setSourceVolume(id_, heard);
  }
}

void AudioSource::onDisable() {
  if (isPlaying()) world().audio().stop(id_);
}

void AudioSource::onDestroy() { releaseVoice(); }

// Clearing the id makes a second call harmless and turns later stop and hold calls into no-ops.
void AudioSource::releaseVoice() {
  if (id_) world().audio().destroySource(id_);
  id_ = 0;
}

// Warns with the first fault found and returns false. The text in what finishes the sentence, as
// in "has no clip; cannot play".
bool AudioSource::canSound(const AudioClip* c, const char* what) const {
  const char* fault = nullptr;
  if (!id_ || !isActiveAndEnabled())
    fault = "is inactive or disabled";
  else if (!c)
    fault = "has no clip";
  if (fault) Log::warning("AudioSource on '" + gameObject().path() + "' " + fault + "; cannot " + what);
  return !fault;
}

void AudioSource::startVoice() {
  // Remembered here so that the next update does not send the same volume again.
  sentVolume_ = heardVolume();
  world().audio().play(id_, *clip, loop, sentVolume_);
}

void AudioSource::play() {
  if (canSound(clip, "play")) startVoice();
}

// Skips canSound, so stopping a disabled source gives no warning.
void AudioSource::stop() {
  if (id_) world().audio().stop(id_);
}

bool AudioSource::isPlaying() const { return id_ && world().audio().isPlaying(id_); }

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  playOneShot(oneShot, soundGroup(), volumeScale);
}

void AudioSource::playOneShot(const AudioClip* oneShot, SoundGroup as, float volumeScale) {
  if (canSound(oneShot, "play a one-shot"))
    world().audio().playOneShot(*oneShot, volume * volumeScale * world().audio().groupLevel(as));
}

void AudioSource::hold(bool held) {
  if (id_) world().audio().holdSource(id_, held);
}

bool AudioSource::isHeld() const { return id_ && world().audio().isHeld(id_); }

// ---- AudioListener ------------------------------------------------------------------------

float AudioListener::volume(World& w) { return w.audio().masterVolume(); }

// Goes through a fade of 0 s, not setMasterVolume, so that a running fade is cancelled as well.
void AudioListener::setVolume(World& w, float v) { w.audio().fadeMasterTo(v, 0); }

void AudioListener::fadeTo(World& w, float v, float seconds) { w.audio().fadeMasterTo(v, seconds); }

}  // namespace engine
