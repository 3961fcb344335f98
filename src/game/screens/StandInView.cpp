/*
 * Logs the screen's name when it starts, can repeat a cheer on a timer, and takes the player to
 * nextScene on a click. The replace setting picks which of the two navigation calls is used.
 */
#include "game/screens/StandInView.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/audio/SoundManager.h"
#include "game/core/NavigationManager.h"
#include "game/treatments/TreatmentView.h"

namespace game {

void StandInView::describe(engine::Describe<StandInView>& d) {
  d.field("nextScene", &StandInView::nextScene);
  d.field("replace", &StandInView::replace);
  d.field("cheers", &StandInView::cheers);
  d.operation("StartPlaySound", &StandInView::startPlaySound);
  d.operation("OnPlayClick", &StandInView::onPlayClick);
}

void StandInView::start() {
  engine::Log::info("screen: " + gameObject().name());
  // The string matches the operation name registered in describe; rename both together.
  if (cheers) invoke("StartPlaySound", TreatmentView::FIRST_CHEER);
}

void StandInView::startPlaySound() {
  // Each call books the next, so the cheer repeats every CHEER_EVERY after the first wait, and a
  // missing SoundManager doesn't break the chain.
  invoke("StartPlaySound", TreatmentView::CHEER_EVERY);
  if (SoundManager* sound = world().service<SoundManager>()) sound->play(SoundManager::CHEER);
}

void StandInView::onPlayClick() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  NavigationManager* nav = world().service<NavigationManager>();
  if (!nav) return;
  if (replace)
    nav->replaceScene(nextScene);
  else
    nav->setGameScene(nextScene);
}

}  // namespace game
