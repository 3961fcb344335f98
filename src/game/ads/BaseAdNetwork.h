#pragma once
// An ad network adapter: a component that sits next to the ads manager, carries its entry's
// configuration and talks to one network's SDK. The base stands for no network and does
// nothing; the AdMob and Chartboost adapters override the four operations.

#include "engine/scene/Component.h"
#include "game/ads/AdNetworkInfo.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class BaseAdNetwork : public engine::Component {
 public:
  AdNetworkInfo configuration;

  // Set up the SDK for configuration.adType and start loading an advert.
  virtual void initNetwork() {}
  virtual void showAd() {}
  // Only banners can be hidden.
  virtual void hideAd() {}
  virtual eAdsNetwork getAdNetworkInfo() const { return eAdsNetwork::NONE; }

  // Adapters take the field over with d.inherit<BaseAdNetwork>().
  static void describe(engine::Describe<BaseAdNetwork>& d);
};

}  // namespace game
