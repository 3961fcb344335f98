/*
 * Adds the advert components to the engine's global registry under the names that a layout gives
 * as a component's "type", so it has to run before the first layout with adverts is loaded. The
 * base is registered ahead of its adapters.
 */
#include "game/ads/AdsComponents.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdmobMethods.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/BaseAdNetwork.h"
#include "game/ads/ChartboostMethods.h"
#include "game/ads/TestAdOverlay.h"

namespace game {

void registerAdsComponents() {
  // The base first: adapters inherit its fields when they register.
  engine::Registry::global().add<BaseAdNetwork>("BaseAdNetwork");
  engine::Registry::global().add<AdsManager>("AdsManager");
  engine::Registry::global().add<AdsPlatform>("AdsPlatform");
  engine::Registry::global().add<AdmobMethods>("AdmobMethods");
  engine::Registry::global().add<ChartboostMethods>("ChartboostMethods");
  engine::Registry::global().add<TestAdOverlay>("TestAdOverlay");
}

}  // namespace game
