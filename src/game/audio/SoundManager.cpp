#include "game/audio/SoundManager.h"

#include <array>
#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/core/ManagerInstance.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;

namespace {
// The cheer is drawn from [CHEER_FIRST, CHEER_END): 1 nice, 2 awesome, 3 great, 4 well done.
constexpr int CHEER_FIRST = 1;
constexpr int CHEER_END = 5;

// An unset source is a fault of the scene; it is reported instead of taken as silence, so
// that a missing tool sound shows up in the log.
void reportMissing(const char* field) { engine::Log::error(std::string("SoundManager: ") + field + " is not set"); }
}  // namespace

void SoundManager::describe(engine::Describe<SoundManager>& d) {
  d.field("buttonClick", &SoundManager::buttonClick);
  d.field("lipBamSound", &SoundManager::lipBamSound);
  d.field("wrinkleCream", &SoundManager::wrinkleCream);
  d.field("iceRashSound", &SoundManager::iceRashSound);
  d.field("tweezerSound", &SoundManager::tweezerSound);
  d.field("pimpleSuckerSound", &SoundManager::pimpleSuckerSound);
  d.field("maskSound", &SoundManager::maskSound);
  d.field("noseStrip", &SoundManager::noseStrip);
  d.field("razorSoundStart", &SoundManager::razorSoundStart);
  d.field("razorSoundOnHair", &SoundManager::razorSoundOnHair);
  d.field("waxSound", &SoundManager::waxSound);
  d.field("stripDrop", &SoundManager::stripDrop);
  d.field("stripRemove", &SoundManager::stripRemove);
  d.field("towelSound", &SoundManager::towelSound);
  d.field("stoneSound", &SoundManager::stoneSound);
  d.field("oilSound", &SoundManager::oilSound);
  d.field("wellDoneVoice", &SoundManager::wellDoneVoice);
  d.field("niceVoice", &SoundManager::niceVoice);
  d.field("greatVoice", &SoundManager::greatVoice);
  d.field("awesomeVoice", &SoundManager::awesomeVoice);
  d.field("youMadeItVoice", &SoundManager::youMadeItVoice);
  d.field("endScreenWow", &SoundManager::endScreenWow);
  d.field("cameraShutter", &SoundManager::cameraShutter);

  d.operation("LipBamSoundPlay", &SoundManager::flagFromLayout<&SoundManager::LipBamSoundPlay>);
  d.operation("WrinkleCreamSoundPlay", &SoundManager::flagFromLayout<&SoundManager::WrinkleCreamSoundPlay>);
  d.operation("IceRashSoundPlay", &SoundManager::flagFromLayout<&SoundManager::IceRashSoundPlay>);
  d.operation("TweezerSoundPlay", &SoundManager::flagFromLayout<&SoundManager::TweezerSoundPlay>);
  d.operation("PimpleSuckerSoundPlay", &SoundManager::flagFromLayout<&SoundManager::PimpleSuckerSoundPlay>);
  d.operation("MaskSoundPlay", &SoundManager::flagFromLayout<&SoundManager::MaskSoundPlay>);
  d.operation("RazorStartSoundPlay", &SoundManager::flagFromLayout<&SoundManager::RazorStartSoundPlay>);
  d.operation("RazorOnHairSoundPlay", &SoundManager::flagFromLayout<&SoundManager::RazorOnHairSoundPlay>);
  d.operation("WaxOnHairSoundPlay", &SoundManager::flagFromLayout<&SoundManager::WaxOnHairSoundPlay>);
  d.operation("CreamSoundPlay", &SoundManager::flagFromLayout<&SoundManager::CreamSoundPlay>);
  d.operation("TowelSoundPlay", &SoundManager::flagFromLayout<&SoundManager::TowelSoundPlay>);
  d.operation("OilSoundPlay", &SoundManager::flagFromLayout<&SoundManager::OilSoundPlay>);

  d.operation("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
  d.operation("PlayBlackHeadSound", &SoundManager::PlayBlackHeadSound);
  d.operation("StripDropSound", &SoundManager::StripDropSound);
  d.operation("StripRemoveSound", &SoundManager::StripRemoveSound);
  d.operation("StonePlaceSound", &SoundManager::StonePlaceSound);
  d.operation("YouMadeItVoice", &SoundManager::YouMadeItVoice);
  d.operation("EndScreenWowVoice", &SoundManager::EndScreenWowVoice);
  d.operation("PlayCameraShutterSound", &SoundManager::PlayCameraShutterSound);
  d.operation("PlayRandomCheerVoice", &SoundManager::PlayRandomCheerVoice);
  d.operation("StopSoundIfPlaying", &SoundManager::StopSoundIfPlaying);
}

SoundManager* SoundManager::instance() { return ManagerInstance<SoundManager>::get(); }

void SoundManager::awake() {
  if (!ManagerInstance<SoundManager>::claim(*this)) return;
  // The manager outlives scene loads with its own object tree only: a source elsewhere goes
  // with its scene and would leave this manager pointing at nothing.
  const std::array<std::pair<AudioSource*, const char*>, 11> sources{{{lipBamSound, "lipBamSound"},
                                                                       {wrinkleCream, "wrinkleCream"},
                                                                       {iceRashSound, "iceRashSound"},
                                                                       {tweezerSound, "tweezerSound"},
                                                                       {pimpleSuckerSound, "pimpleSuckerSound"},
                                                                       {maskSound, "maskSound"},
                                                                       {razorSoundStart, "razorSoundStart"},
                                                                       {razorSoundOnHair, "razorSoundOnHair"},
                                                                       {waxSound, "waxSound"},
                                                                       {towelSound, "towelSound"},
                                                                       {oilSound, "oilSound"}}};
  for (const auto& [source, field] : sources)
    if (source && &source->gameObject() != &gameObject() && !source->gameObject().isDescendantOf(gameObject()))
      engine::Log::warning(std::string("SoundManager: ") + field + " is outside the manager's object and will not survive a scene load");
}

// ---- Tool sounds --------------------------------------------------------------------------

void SoundManager::toolSound(AudioSource* source, const char* field, bool flag) {
  if (!source) {
    reportMissing(field);
    return;
  }
  if (!flag)
    source->stop();
  else if (!source->isPlaying())
    source->play();
}

void SoundManager::LipBamSoundPlay(bool flag) { toolSound(lipBamSound, "lipBamSound", flag); }
void SoundManager::WrinkleCreamSoundPlay(bool flag) { toolSound(wrinkleCream, "wrinkleCream", flag); }
void SoundManager::IceRashSoundPlay(bool flag) { toolSound(iceRashSound, "iceRashSound", flag); }
void SoundManager::TweezerSoundPlay(bool flag) { toolSound(tweezerSound, "tweezerSound", flag); }
void SoundManager::PimpleSuckerSoundPlay(bool flag) { toolSound(pimpleSuckerSound, "pimpleSuckerSound", flag); }
void SoundManager::MaskSoundPlay(bool flag) { toolSound(maskSound, "maskSound", flag); }
void SoundManager::RazorStartSoundPlay(bool flag) { toolSound(razorSoundStart, "razorSoundStart", flag); }
void SoundManager::RazorOnHairSoundPlay(bool flag) { toolSound(razorSoundOnHair, "razorSoundOnHair", flag); }
void SoundManager::WaxOnHairSoundPlay(bool flag) { toolSound(waxSound, "waxSound", flag); }
void SoundManager::CreamSoundPlay(bool flag) { toolSound(wrinkleCream, "wrinkleCream", flag); }
void SoundManager::TowelSoundPlay(bool flag) { toolSound(towelSound, "towelSound", flag); }
void SoundManager::OilSoundPlay(bool flag) { toolSound(oilSound, "oilSound", flag); }

void SoundManager::StopSoundIfPlaying() {
  struct Named {
    AudioSource* source;
    const char* field;
  };
  // The razor's start hum among them: left out, one that outlived its drag hummed on through
  // every screen after.
  const std::array<Named, 6> longSounds{{{iceRashSound, "iceRashSound"},
                                         {waxSound, "waxSound"},
                                         {razorSoundOnHair, "razorSoundOnHair"},
                                         {razorSoundStart, "razorSoundStart"},
                                         {towelSound, "towelSound"},
                                         {oilSound, "oilSound"}}};
  bool anyPlaying = false;
  for (const Named& n : longSounds) {
    if (!n.source) {
      reportMissing(n.field);
      continue;
    }
    if (n.source->isPlaying()) {
      anyPlaying = true;
      break;
    }
  }
  if (!anyPlaying) return;
  for (const Named& n : longSounds)
    if (n.source) n.source->stop();
}

// ---- One-shots ----------------------------------------------------------------------------

AudioSource* SoundManager::ownSource() { return gameObject().getComponent<AudioSource>(); }

void SoundManager::oneShot(const AudioClip* clip) {
  if (!clip) return;
  AudioSource* own = ownSource();
  if (!own) {
    engine::Log::error("SoundManager on '" + gameObject().path() + "' has no sound source of its own for one-shots");
    return;
  }
  own->playOneShot(clip);
}

void SoundManager::PlayButtonClickSound() { oneShot(buttonClick); }
void SoundManager::PlayBlackHeadSound() { oneShot(noseStrip); }
void SoundManager::StripDropSound() { oneShot(stripDrop); }
void SoundManager::StripRemoveSound() { oneShot(stripRemove); }
void SoundManager::StonePlaceSound() { oneShot(stoneSound); }
void SoundManager::YouMadeItVoice() { oneShot(youMadeItVoice); }
void SoundManager::EndScreenWowVoice() { oneShot(endScreenWow); }
void SoundManager::PlayCameraShutterSound() { oneShot(cameraShutter); }

void SoundManager::PlayRandomCheerVoice() {
  const AudioClip* clip = nullptr;
  switch (world().random().range(CHEER_FIRST, CHEER_END)) {
    case 1: clip = niceVoice; break;
    case 2: clip = awesomeVoice; break;
    case 3: clip = greatVoice; break;
    case 4: clip = wellDoneVoice; break;
    default: break;
  }
  oneShot(clip);  // an unset voice is a silent cheer, with no second draw
}

}  // namespace game
