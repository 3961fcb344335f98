#include "game/screens/Loading.h"

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsManager.h"
#include "game/core/BuildSettings.h"

namespace game {

void Loading::describe(engine::Describe<Loading>& d) {
  d.field("consentPopup", &Loading::consentPopup);
  d.field("progressBar", &Loading::progressBar);
  d.field("firstScreen", &Loading::firstScreen);
  d.operation("OnOkClicked", &Loading::onOkClicked);
  d.operation("OnPrivacyClick", &Loading::onPrivacyClick);
}

void Loading::start() {
  // Read while the bar fills, so that leaving builds the game at once.
  world().preloadScene(GAME_SCENE_INDEX);
  if (engine::PictureLoader* pictures = world().services().pictures; pictures && firstScreen.valid())
    pictures->prefetch(firstScreen.layout->spritePaths);
  engine::StoredSettings& settings = world().settings();
  if (settings.get(keys::CONSENT) == 1) {
    leaveWhenReady();
    return;
  }
  // The popup is part of the layout and simply waits.
  if (!settings.has(keys::CONSENT)) settings.set(keys::CONSENT, 0);
  // A run that shows no adverts (the browser build always, --no-ads) does not speak of them.
  if (AdsManager::forThisRun(world()).adsFree && consentPopup)
    if (engine::GameObject* body = consentPopup->findChild("Body"))
      if (auto* text = body->getComponent<engine::Text>()) {
        text->key = NO_ADS_BODY_KEY;
        text->text = world().resources().strings().get(NO_ADS_BODY_KEY);
      }
}

void Loading::onOkClicked() {
  world().settings().set(keys::CONSENT, 1);
  leaveWhenReady();
}

void Loading::leaveWhenReady() {
  if (consentPopup) consentPopup->setActive(false);
  leaving_ = true;
  // Run at once, so that with all pictures ready the scene change does not wait for the next
  // frame.
  update();
}

float Loading::pictureProgress() const {
  const engine::PictureLoader* pictures = world().services().pictures;
  // With no picture loader there is nothing to wait for, and full progress lets the screen leave.
  return pictures ? pictures->pictureProgress() : 1.0f;
}

bool Loading::gameSceneLoads() {
  engine::Layouts& layouts = world().layouts();
  std::string error;
  const std::string file = layouts.sceneFile(GAME_SCENE_INDEX, &error);
  std::vector<std::string> faults;
  if (file.empty())
    faults.push_back(error);
  else if (layouts.load(file, faults))  // read ahead by now: this only takes what was read
    return true;
  // A screen the game cannot build is a broken install, not something to play around: every
  // fault is logged, the last (the file at the bottom of it) once more as the reason, and the
  // run ends as failed rather than leaving a full bar up for ever.
  for (size_t i = 0; i + 1 < faults.size(); ++i) engine::Log::error(faults[i]);
  engine::Log::error("cannot start: " +
                     (faults.empty() ? "the game scene " + file + " does not load" : faults.back()));
  if (engine::AppControl* app = world().services().app) app->quitWithFault();
  return false;
}

void Loading::update() {
  if (stopped_) return;
  const float progress = pictureProgress();
  if (progressBar) progressBar->fillAmount = progress;
  // Checked as soon as the pictures are ready (the layouts were read meanwhile), so a broken
  // screen stops the start before the consent is asked, not after.
  if (progress >= 1.0f && !sceneChecked_) {
    sceneChecked_ = true;
    if (!gameSceneLoads()) {
      stopped_ = true;
      return;
    }
  }
  if (leaving_ && progress >= 1.0f) {
    leaving_ = false;
    world().loadScene(GAME_SCENE_INDEX);
  }
}

void Loading::onPrivacyClick() { world().links().open(BuildSettings::of(world()).privacyPolicyUrl); }

}  // namespace game
