#pragma once
// One adapter's configuration, edited in the layout: when its advert may be shown, what it is
// and where it stands in its list. The flags are the manager's bookkeeping for the entry.

#include <cstdint>

#include "game/ads/AdsEnums.h"

namespace game {

struct AdNetworkInfo {
  eGameStates showThisAdAt = eGameStates::NONE;  // with the adapter's network, the entry's key
  eAdsNetworkType adNetworkType = eAdsNetworkType::MONETIZATION;
  eAdsType adType = eAdsType::BANNER;
  int32_t adPriority = 0;  // lower stands earlier

  bool adReady() const { return adReady_; }
  void setAdReady(bool ready) { adReady_ = ready; }
  bool adFailedToLoad() const { return adFailedToLoad_; }
  void setAdFailedToLoad(bool failed) { adFailedToLoad_ = failed; }

 private:
  bool adReady_ = false;         // a full-screen advert is loaded and may be shown
  bool adFailedToLoad_ = false;  // this banner entry failed; never cleared
};

}  // namespace game

// Layouts give the record as an object of its public fields, enumerations by number or name:
//   {"showThisAdAt": "MAINMENU", "adNetworkType": "MONETIZATION", "adType": "INTERSTITIAL",
//    "adPriority": 1}
// A field left out keeps its default; an unknown field or a wrong value is a layout fault.
template <>
struct engine::FieldCodec<game::AdNetworkInfo> {
  static constexpr const char* kind = "ad network configuration object";
  static std::optional<Apply<game::AdNetworkInfo>> parse(const Json& v, const ParseContext& ctx);
};
