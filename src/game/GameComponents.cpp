/*
 * Fills the one global registry with the engine's component types and then the game's, each under
 * the name layouts use for it. The core and screen types are added directly, while the other
 * features add theirs through register functions of their own. A new component type has to join
 * one of these lists before a layout can name it.
 */
#include "game/GameComponents.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdsComponents.h"
#include "game/audio/AudioComponents.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/dressup/DressUpComponents.h"
#include "game/fx/FxComponents.h"
#include "game/photos/PhotoComponents.h"
#include "game/screens/CharacterView.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/LevelSelectionView.h"
#include "game/screens/Loading.h"
#include "game/screens/MainView.h"
#include "game/screens/MySettingScript.h"
#include "game/screens/ParentsCorner.h"
#include "game/screens/RoundFinale.h"
#include "game/tools/ToolsComponents.h"
#include "game/treatments/TreatmentsComponents.h"

namespace game {

void registerGameComponents() {
  // The engine's own types first: the game's fields refer to them.
  engine::registerEngineComponents();
  auto& r = engine::Registry::global();
  // The string is what layouts write: renaming one breaks the layouts that use it, even if the
  // class stays as it is.
  r.add<GameManager>("GameManager");
  r.add<NavigationManager>("NavigationManager");
  r.add<Loading>("Loading");
  r.add<MainView>("MainView");
  r.add<CharacterView>("CharacterView");
  r.add<LevelSelectionView>("LevelSelectionView");
  r.add<MySettingScript>("MySettingScript");
  r.add<GrownUpGate>("GrownUpGate");
  r.add<RoundFinale>("RoundFinale");
  r.add<ParentsCorner>("ParentsCorner");
  r.add<CornerSlider>("CornerSlider");
  r.add<ParentsButton>("ParentsButton");
  registerAudioComponents();
  registerAdsComponents();
  registerFxComponents();
  registerTreatmentsComponents();
  registerToolsComponents();
  registerDressUpComponents();
  registerPhotoComponents();
}

}  // namespace game
