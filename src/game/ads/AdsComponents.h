#pragma once

namespace game {

// Registers the advertising layer's component types ("BaseAdNetwork", "AdsManager").
void registerAdsComponents();

}  // namespace game
