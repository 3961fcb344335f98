/*
 * Folds a row of buttons out from behind the settings button and in again by tweening each to the
 * place of an anchor. The member flag holds the panel's state and decides what a press on the
 * settings button does; it changes as soon as a slide begins, not when it ends. Opening the panel
 * and pressing one of its buttons both schedule closeSettingsPanel, so foldIn may run on a folded
 * panel, which only sends the buttons where they already are. The sound button's picture is worked
 * out from the audio state, not from the stored setting.
 */
#include "game/screens/MySettingScript.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/NavigationManager.h"
#include "game/screens/ParentsCorner.h"

namespace game {

void MySettingScript::describe(engine::Describe<MySettingScript>& d) {
  d.field("homeButton", &MySettingScript::homeButton);
  d.field("soundButton", &MySettingScript::soundButton);
  d.field("replayButton", &MySettingScript::replayButton);
  d.field("homeEndPoint", &MySettingScript::homeEndPoint);
  d.field("soundEndPoint", &MySettingScript::soundEndPoint);
  d.field("replayEndPoint", &MySettingScript::replayEndPoint);
  d.field("settingEndPoint", &MySettingScript::settingEndPoint);
  d.field("parentsButton", &MySettingScript::parentsButton);
  d.field("parentsEndPoint", &MySettingScript::parentsEndPoint);
  d.operation("SettingsButtonClick", &MySettingScript::settingsButtonClick);
  // The invoke calls below find this method by its registered name, so the string here and the
  // ones there must stay the same.
  d.operation("CloseSettingsPanel", &MySettingScript::closeSettingsPanel);
  d.operation("SoundOnBtnCallBack", &MySettingScript::soundOnBtnCallBack);
  d.operation("HomeButtonClick", &MySettingScript::homeButtonClick);
  d.operation("ReplayButtonClick", &MySettingScript::replayButtonClick);
  d.operation("ParentsButtonClick", &MySettingScript::parentsButtonClick);
}

void MySettingScript::start() { showSoundState(); }

// What the switch shows: on while the sound fades in too.
bool MySettingScript::soundOn() {
  // Just after the switch goes on the volume may still be 0; masterFading makes that count as on,
  // so the picture is right and a press during the fade turns the sound off.
  return engine::AudioListener::volume(world()) != 0 || world().audio().masterFading();
}

void MySettingScript::showSoundState() {
  const bool on = soundOn();
  const engine::Sprite* picture = world().resources().sprite(on ? SOUND_ON_SPRITE : SOUND_OFF_SPRITE);
  auto* image = soundButton ? soundButton->getComponent<engine::Image>() : nullptr;
  if (!image) {
    engine::Log::error(gameObject().path() + ": MySettingScript: the sound button needs an Image");
    return;
  }
  image->overrideSprite = picture;
}

void MySettingScript::slide(engine::GameObject* button, const engine::GameObject* anchor) {
  if (!button || !anchor) {
    engine::Log::error(gameObject().path() + ": MySettingScript: a button or anchor is not set");
    return;
  }
  // The anchor's position is read once, when the slide starts; an anchor that moves later is not
  // followed.
  engine::tween::moveTo(*button, {{"position", anchor->transform().position()}, {"time", SLIDE_TIME}});
}

void MySettingScript::foldIn() {
  slide(homeButton, settingEndPoint);
  slide(soundButton, settingEndPoint);
  slide(replayButton, settingEndPoint);
  // Tested here because slide logs an error for a null button, and this one may be absent.
  if (parentsButton) slide(parentsButton, settingEndPoint);
  flag = true;
}

void MySettingScript::settingsButtonClick() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  if (!flag) {
    foldIn();
    return;
  }
  slide(homeButton, homeEndPoint);
  slide(soundButton, soundEndPoint);
  slide(replayButton, replayEndPoint);
  if (parentsButton) slide(parentsButton, parentsEndPoint);
  flag = false;
  // Never cancelled: a second opening schedules a second close.
  invoke("CloseSettingsPanel", CLOSE_AFTER_OPEN);
}

void MySettingScript::closeSettingsPanel() { foldIn(); }

void MySettingScript::soundOnBtnCallBack() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  ParentsChoices::setSound(world(), !soundOn());
  showSoundState();
  invoke("CloseSettingsPanel", CLOSE_AFTER_BUTTON);
}

void MySettingScript::homeButtonClick() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  stopMusicIfPlaying();
  if (NavigationManager* nav = world().service<NavigationManager>()) nav->setGameScene(GameScene::MAINMENU);
  invoke("CloseSettingsPanel", CLOSE_AFTER_BUTTON);
}

void MySettingScript::replayButtonClick() {
  stopMusicIfPlaying();
  if (NavigationManager* nav = world().service<NavigationManager>()) nav->setGameScene(GameScene::SELECTION);
  invoke("CloseSettingsPanel", CLOSE_AFTER_BUTTON);
}

// The panel folds a second later whether or not the gate is passed.
void MySettingScript::parentsButtonClick() {
  ParentsCorner::askThenOpen(world());
  invoke("CloseSettingsPanel", CLOSE_AFTER_BUTTON);
}

void MySettingScript::stopMusicIfPlaying() {
  SoundManager* sound = world().service<SoundManager>();
  if (!sound) return;
  engine::AudioSource* sources[] = {sound->iceRashSound, sound->waxSound, sound->towelSound, sound->oilSound};
  bool anyPlaying = false;
  for (engine::AudioSource* s : sources)
    if (s && s->isPlaying()) {
      anyPlaying = true;
      break;
    }
  // One playing source is enough to stop all four; when none plays, none is touched.
  if (!anyPlaying) return;
  for (engine::AudioSource* s : sources)
    if (s) s->stop();
}

}  // namespace game
