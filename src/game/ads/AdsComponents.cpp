#include "game/ads/AdsComponents.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BaseAdNetwork.h"

namespace game {

void registerAdsComponents() {
  // The base first: adapters inherit its fields when they register.
  engine::Registry::global().add<BaseAdNetwork>("BaseAdNetwork");
  engine::Registry::global().add<AdsManager>("AdsManager");
}

}  // namespace game
