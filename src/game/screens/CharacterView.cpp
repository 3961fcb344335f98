#include "game/screens/CharacterView.h"

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/dressup/GridPopup.h"
#include "game/photos/PhotoAlbumView.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/RoundFinale.h"

namespace game {

void CharacterView::describe(engine::Describe<CharacterView>& d) {
  d.operation("RateUsClicked", &CharacterView::rateUsClicked);
  d.operation("PlayButtonClick", &CharacterView::playButtonClick);
}

void CharacterView::start() {
  engine::Log::info("screen: " + gameObject().name());
  // Every build counts: from the main menu, from the body spa's Next, or by the back key.
  ++GameManager::counter;
  if (GameManager::counter % STORE_PAGE_EVERY != 0) return;
  storePromptDue_ = true;
  if (!busy(true)) askForStorePage();
}

void CharacterView::update() {
  if (!storePromptDue_) return;
  // The prompt that comes up unasked waits for the celebration of a finished round, and for
  // every gate and popup on the screen to be over, then a moment more: it never takes over a
  // gate a grown-up opened for something else.
  if (busy(false)) {
    quietFor_ = 0;
    return;
  }
  quietFor_ += world().deltaTime();
  if (quietFor_ >= STORE_PROMPT_QUIET) askForStorePage();
}

bool CharacterView::busy(bool starting) const {
  if (const RoundFinale* finale = gameObject().getComponentInChildren<RoundFinale>();
      finale && finale->playing())
    return true;
  if (world().topModal() || world().findFirst<GrownUpGate>()) return true;
  if (starting) return false;  // the screen's own popups are not up before it first runs
  if (const PhotoAlbumView* album = gameObject().getComponentInChildren<PhotoAlbumView>(true);
      album && album->gameObject().activeInHierarchy())
    return true;
  if (const GridPopup* popup = gameObject().getComponentInChildren<GridPopup>(true);
      popup && !popup->isParked())
    return true;
  return false;
}

void CharacterView::askForStorePage() {
  storePromptDue_ = false;
  rateUsClicked();
}

void CharacterView::rateUsClicked() { world().links().open(BuildSettings::of(world()).storeUrl()); }

void CharacterView::playButtonClick() {
  if (AdsManager* ads = world().service<AdsManager>()) ads->showGameStateAd(eGameStates::MAINMENU);
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  if (NavigationManager* nav = world().service<NavigationManager>())
    nav->replaceScene(GameScene::FACETREATMENT);
}

}  // namespace game
