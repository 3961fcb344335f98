#pragma once
// The fold-out settings panel: the settings button slides the home, sound and replay buttons
// out to their anchors and back behind itself, by a second press or by itself 3 s after it
// opened (a close once scheduled always runs). Sound switches the whole game between silent
// and sounding, and is stored (a parent who silenced the game expects it to stay silent); on
// fades in. Home leads to the main menu, replay to the level selection, both after stopping the
// long tool sounds. The parents' button (when the layout has one) slides out with them and
// leads to the grown-ups' gate, then the parents' corner.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

class MySettingScript : public engine::Component {
 public:
  engine::GameObject* homeButton = nullptr;
  engine::GameObject* soundButton = nullptr;  // its image shows the sound state
  engine::GameObject* replayButton = nullptr;
  engine::GameObject* homeEndPoint = nullptr;  // where the buttons stand when open
  engine::GameObject* soundEndPoint = nullptr;
  engine::GameObject* replayEndPoint = nullptr;
  engine::GameObject* settingEndPoint = nullptr;  // behind the settings button, folded in
  engine::GameObject* parentsButton = nullptr;    // may be absent
  engine::GameObject* parentsEndPoint = nullptr;

  static constexpr const char* SOUND_ON_SPRITE = "Sound on";
  static constexpr const char* SOUND_OFF_SPRITE = "Sound off";
  static constexpr float SLIDE_TIME = 1.5f;
  static constexpr float CLOSE_AFTER_OPEN = 3.0f;
  static constexpr float CLOSE_AFTER_BUTTON = 1.0f;

  bool folded() const { return flag; }

  void settingsButtonClick();
  void closeSettingsPanel();
  void soundOnBtnCallBack();
  void homeButtonClick();
  void replayButtonClick();
  void stopMusicIfPlaying();
  void parentsButtonClick();

  static void describe(engine::Describe<MySettingScript>& d);

 protected:
  void start() override;

 private:
  void slide(engine::GameObject* button, const engine::GameObject* anchor);
  void foldIn();
  void showSoundState();
  bool soundOn();

  bool flag = true;  // folded in
};

}  // namespace game
