#pragma once
// The first scene: a privacy consent popup on the first run, straight on to the game scene on
// every run after consent was given. Either way it leaves only once every picture of the game
// is ready for drawing, its bar showing how far that is. When the bar is full it checks that the
// game scene and every screen it names read: if one does not, the run ends as failed (exit
// status 1) with the file's fault as its last line, rather than a full bar up for ever.

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/core/SettingKeys.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class Loading : public engine::Component {
 public:
  static constexpr const char* CONSENT_KEY = keys::CONSENT.key;
  static constexpr int GAME_SCENE_INDEX = 1;
  // The consent's words when the run shows no adverts (the layout's are for a run with them).
  static constexpr const char* NO_ADS_BODY_KEY = "consent.bodyNoAds";

  engine::GameObject* consentPopup = nullptr;  // hidden once consent is given
  engine::Image* progressBar = nullptr;        // filled as pictures get ready
  // The screen the game opens on: its pictures are read ahead while this one shows.
  engine::Template firstScreen;

  void onOkClicked();
  void onPrivacyClick();

  static void describe(engine::Describe<Loading>& d);

 protected:
  void start() override;
  void update() override;

 private:
  // To the game scene now if every picture is ready, else as soon as they are.
  void leaveWhenReady();
  float pictureProgress() const;
  // Whether the game scene and every screen it names read without a fault; if not, logs them
  // and ends the run as failed.
  bool gameSceneLoads();
  bool leaving_ = false;
  bool sceneChecked_ = false;
  bool stopped_ = false;  // the game scene is broken: nothing more happens here
};

}  // namespace game
