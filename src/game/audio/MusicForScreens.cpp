/*
 * Each frame this reads the screen on top of the navigation stack, picks a tune and moves the
 * volumes one step towards it, so a change plays out over many updates. The volume the menu source
 * has in start() becomes the ceiling for every later fade, on both sources. With a treatment
 * source the two tunes cross-fade; without one they take turns on the menu source.
 */
#include "game/audio/MusicForScreens.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/core/NavigationManager.h"

namespace game {

void MusicForScreens::describe(engine::Describe<MusicForScreens>& d) {
  d.field("menuTune", &MusicForScreens::menuTune);
  d.field("treatmentTune", &MusicForScreens::treatmentTune);
  d.field("treatmentSource", &MusicForScreens::treatmentSource);
  d.field("fadeTime", &MusicForScreens::fadeTime);
}

void MusicForScreens::start() {
  menuSource_ = gameObject().getComponent<engine::AudioSource>();
  if (menuSource_) fullVolume_ = menuSource_->volume;
  if (treatmentSource) treatmentSource->volume = 0;
}

void MusicForScreens::update() {
  if (!menuSource_) return;
  const NavigationManager* nav = world().service<NavigationManager>();
  // This rests on the order of GameScene: FACETREATMENT and every value after it count as
  // treatments, so a shell screen added behind it would get the treatment tune. No manager or an
  // empty stack means the menu.
  const bool treatment =
      nav && !nav->navigationStack.empty() &&
      static_cast<int>(nav->navigationStack.back()) >= static_cast<int>(GameScene::FACETREATMENT);
  const engine::AudioClip* wanted = treatment ? treatmentTune : menuTune;
  if (!wanted) return;
  if (!treatmentSource) return oneSource(wanted);
  if (treatment)
    crossFade(*treatmentSource, treatmentTune, *menuSource_);
  else
    crossFade(*menuSource_, menuTune, *treatmentSource);
}

void MusicForScreens::crossFade(engine::AudioSource& up, const engine::AudioClip* upClip,
                                engine::AudioSource& down) {
  // At full volume 0.5, a fade of 0.8 s and a frame of 0.016 s, the step is 0.01: 50 frames for
  // the whole fade. A fade time of 0 does it in one.
  const float step = fadeTime > 0 ? fullVolume_ * world().deltaTime() / fadeTime : fullVolume_;
  if (up.clip != upClip) {  // its first time: from the beginning
    up.stop();
    up.clip = upClip;
  }
  if (up.isHeld())
    up.hold(false);  // on from where it was held
  else if (!up.isPlaying() && up.isActiveAndEnabled())
    up.play();
  up.volume = std::min(fullVolume_, up.volume + step);
  if (down.isPlaying() && !down.isHeld()) {
    down.volume = std::max(0.0f, down.volume - step);
    if (down.volume <= 0) down.hold(true);
  }
}

// One source for both tunes: the one playing fades out, then the other starts and fades in.
void MusicForScreens::oneSource(const engine::AudioClip* wanted) {
  engine::AudioSource& s = *menuSource_;
  const float step = fadeTime > 0 ? fullVolume_ * world().deltaTime() / fadeTime : fullVolume_;
  // A change back in mid-fade finds the clip already right and rises from the volume reached,
  // without a restart.
  if (s.clip != wanted) {
    s.volume = std::max(0.0f, s.volume - step);
    if (s.volume > 0 && s.isPlaying()) return;
    s.stop();
    s.clip = wanted;
    s.play();
  } else if (s.volume < fullVolume_) {
    s.volume = std::min(fullVolume_, s.volume + step);
  }
}

}  // namespace game
