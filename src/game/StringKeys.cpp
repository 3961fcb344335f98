/*
 * Builds the list of keys on the first call and hands out the same list by reference afterwards.
 */
#include "game/StringKeys.h"

#include "game/screens/GrownUpGate.h"
#include "game/screens/Loading.h"

namespace game {

const std::vector<std::string>& codeStringKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"gate.question",        "gate.separator", "ad.banner",
                                  "ad.headline",          "ad.closeIn",     "ad.detail",
                                  "ad.kind.interstitial", "ad.kind.video",  Loading::NO_ADS_BODY_KEY};
    // Ten keys, for the digits 0 to 9, spelled by the gate itself.
    for (int d = 0; d < 10; ++d) k.push_back(GrownUpGate::digitKey(d));
    return k;
  }();
  return keys;
}

}  // namespace game
