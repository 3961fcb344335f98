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
}

void MusicForScreens::start() {
  source_ = gameObject().getComponent<engine::AudioSource>();
  if (source_) fullVolume_ = source_->volume;
}

void MusicForScreens::update() {
  if (!source_) return;
  const NavigationManager* nav = world().service<NavigationManager>();
  const bool treatment =
      nav && !nav->navigationStack.empty() &&
      static_cast<int>(nav->navigationStack.back()) >= static_cast<int>(GameScene::FACETREATMENT);
  const engine::AudioClip* wanted = treatment ? treatmentTune : menuTune;
  if (!wanted) return;
  const float step = fadeTime > 0 ? fullVolume_ * world().deltaTime() / fadeTime : fullVolume_;
  if (source_->clip != wanted) {
    source_->volume = std::max(0.0f, source_->volume - step);
    if (source_->volume > 0 && source_->isPlaying()) return;
    source_->stop();
    source_->clip = wanted;
    source_->play();
  } else if (source_->volume < fullVolume_) {
    source_->volume = std::min(fullVolume_, source_->volume + step);
  }
}

}  // namespace game
