#include "game/screens/MainView.h"

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/render/Camera.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"

namespace game {

void MainView::describe(engine::Describe<MainView>& d) {
  d.field("title", &MainView::title);
  d.field("playButton", &MainView::playButton);
  d.field("quitPopup", &MainView::quitPopup);
  d.operation("PlayButtonClick", &MainView::playButtonClick);
  d.operation("OnQuitNoButtonClicked", &MainView::onQuitNoButtonClicked);
  d.operation("OnQuitYesButtonClicked", &MainView::onQuitYesButtonClicked);
  d.operation("RateUs", &MainView::rateUs);
  d.operation("OnPrivacyClick", &MainView::onPrivacyClick);
  d.operation("SetTitleContentView", &MainView::setTitleContentView);
  d.operation("AnimateTitle", &MainView::animateTitle);
  d.operation("SetPlayButtonContentView", &MainView::setPlayButtonContentView);
  d.operation("AnimatePlayButton", &MainView::animatePlayButton);
  d.operation("AskForAdvert", &MainView::askForAdvert);
}

void MainView::start() {
  engine::Log::info("screen: " + gameObject().name());
  invoke("SetTitleContentView", TITLE_IN_AT);
}

bool MainView::onPlaysPlace(engine::Vec2 screen) {
  if (!playButton || !playButton->activeInHierarchy() || !world().modalReaches(*playButton)) return false;
  // Its place is the rectangle it has once grown.
  engine::Transform& t = playButton->transform();
  const engine::Vec3 now = t.localScale();
  t.setLocalScale({1, 1, now.z});
  const engine::Vec2 at = world().mainCameraView().screenToWorld({screen.x, screen.y, 10}).xy();
  const bool inside = engine::rectContains(*playButton, at);
  t.setLocalScale(now);
  return inside;
}

void MainView::update() {
  engine::Input& input = world().input();
  if (input.pointerPressedThisFrame()) {
    const engine::Vec2 p = input.pointerPosition();
    const engine::GameObject* hit = world().pointer().raycast(p);
    // A press on the button's own picture is the button's to answer.
    const bool onButton = hit && playButton && (hit == playButton || hit->isDescendantOf(*playButton));
    pressOnPlaysPlace_ = !quitPopupOpen_ && !onButton && onPlaysPlace(p);
  }
  if (pressOnPlaysPlace_ && input.pointerReleasedThisFrame()) {
    pressOnPlaysPlace_ = false;
    if (!quitPopupOpen_ && onPlaysPlace(input.pointerPosition())) playButtonClick();
  }
  // A popup over this screen (the grown-ups' gate) takes the back key: it never arrives here then.
  if (!world().input().keyDown(engine::Key::Back) || !quitPopup) return;
  // The open question takes every press and the back key (World::setModal).
  if (quitPopupOpen_)
    onQuitNoButtonClicked();  // the popup's own answer to the back key: stay
  else
    openQuitPopup();
}

void MainView::openQuitPopup() {
  quitPopupOpen_ = true;
  quitPopup->setActive(true);
  world().setModal(*quitPopup, true, this);
  engine::tween::scaleTo(*quitPopup, {{"scale", engine::Vec3{1, 1, 1}}, {"time", POPUP_IN_TIME}});
}

void MainView::askForAdvert() {
  if (quitPopupOpen_) return;
  if (AdsManager* ads = world().service<AdsManager>()) ads->showGameStateAd(eGameStates::MAINMENU);
}

void MainView::setTitleContentView() {
  if (title) engine::tween::scaleTo(*title, {{"scale", engine::Vec3{0.9f, 0.9f, 1}}, {"time", 1.0f}});
  invoke("AnimateTitle", TITLE_PULSE_AFTER);
  invoke("SetPlayButtonContentView", BUTTON_IN_AFTER);
}

void MainView::setPlayButtonContentView() {
  if (playButton) engine::tween::scaleTo(*playButton, {{"scale", engine::Vec3{1, 1, 1}}, {"time", 1.0f}});
  invoke("AnimatePlayButton", BUTTON_PULSE_AFTER);
}

// The pulse targets' depth of 0 does not show: the pictures are flat.
void MainView::animateTitle() {
  if (!title) return;
  engine::tween::scaleTo(*title, {{"scale", engine::Vec3{0.95f, 0.95f, 0}},
                                  {"time", 0.5f},
                                  {"easetype", "easeInOutSine"},
                                  {"looptype", "pingPong"}});
}

void MainView::animatePlayButton() {
  if (!playButton) return;
  engine::tween::scaleTo(*playButton, {{"scale", engine::Vec3{1.05f, 1.05f, 0}},
                                       {"time", 0.5f},
                                       {"easetype", "easeInOutSine"},
                                       {"looptype", "pingPong"}});
}

void MainView::playButtonClick() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  if (NavigationManager* nav = world().service<NavigationManager>()) nav->setGameScene(GameScene::CHARACTER);
}

void MainView::onQuitNoButtonClicked() {
  if (GameManager* gm = world().service<GameManager>()) gm->logDebug("QuitNo Clicked");
  // The popup stays active, only shrunk to nothing; the screen below is free again at once.
  if (quitPopup) world().setModal(*quitPopup, false);
  if (quitPopup)
    engine::tween::scaleTo(*quitPopup, {{"scale", engine::Vec3{0, 0, 0}}, {"time", POPUP_OUT_TIME}});
  if (!quitPopupOpen_) return;
  quitPopupOpen_ = false;
  invoke("AskForAdvert", POPUP_OUT_TIME);
}

void MainView::onQuitYesButtonClicked() {
  if (GameManager* gm = world().service<GameManager>()) gm->logDebug("QuitYes Clicked");
  // Saved here as well as by the app on its way out: a phone may end the process at once.
  world().settings().save();
  if (engine::AppControl* app = world().services().app) app->quit();
}

void MainView::rateUs() { world().links().open(BuildSettings::of(world()).storeUrl()); }

void MainView::onPrivacyClick() { world().links().open(BuildSettings::of(world()).privacyPolicyUrl); }

}  // namespace game
