#include "game/ads/AdsPlatform.h"

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/core/BuildSettings.h"
#include "game/core/ManagerInstance.h"

namespace game {

namespace {
using Instance = ManagerInstance<AdsPlatform>;
}

void AdsPlatform::describe(engine::Describe<AdsPlatform>&) {}

AdsPlatform* AdsPlatform::instance() { return Instance::get(); }

std::shared_ptr<ads::AdsServices> AdsPlatform::services() {
  AdsPlatform* p = instance();
  if (!p) {
    engine::Log::error("ads: no AdsPlatform in the scene; the ad networks are not reached");
    return nullptr;
  }
  p->ensure();
  return p->services_;
}

ads::AdsServices& AdsPlatform::ensure() {
  if (services_) return *services_;
  const BuildSettings& build = BuildSettings::of(world());
  services_ = ads::makeAdsServices(world().mainThread(), build);
  const auto& a = build.ads;
  ads::ChildDirectedSettings child;
  child.childDirectedTreatment = a.childDirectedTreatment;
  child.underAgeOfConsent = a.underAgeOfConsent;
  child.maxAdContentRating = a.maxAdContentRating;
  child.nonPersonalizedAds = a.nonPersonalizedAds;
  // Before any request: what every advert of this app must respect.
  services_->admob().setChildDirectedSettings(child);
  services_->chartboost().setChildDirectedSettings(child);
  // Chartboost is started here, by the game scene; its adapters only ask whether it is.
  services_->chartboost().start(a.chartboostAppId, a.chartboostAppSignature);
  services_->tick(world().time());
  return *services_;
}

void AdsPlatform::awake() {
  Instance::claim(*this);
  ensure();
}

void AdsPlatform::update() {
  if (services_) services_->tick(world().time());
}

void AdsPlatform::onDestroy() {
  // The adapters keep their share; the SDKs stop when the last of them goes.
  services_.reset();
}

}  // namespace game
