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
  // The prompt that comes up unasked waits for the celebration of a finished round.
  const RoundFinale* finale = gameObject().getComponentInChildren<RoundFinale>();
  if (const float wait = finale ? finale->timeLeft() : 0; wait > 0)
    invoke("RateUsClicked", wait);
  else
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
