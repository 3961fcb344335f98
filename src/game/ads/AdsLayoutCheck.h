#pragma once
// A check of a layout's advert configuration that loading alone cannot make: every entry of an
// ads manager's lists must be an adapter of a known network (AdMob or Chartboost) that can work
// there: no Chartboost banner (it never shows and never fails, so no fall-back follows), and no
// full-screen entry whose network and game state an earlier entry has (the network's reports
// would reach the earlier one only). Unknown ad types and game states are already faults of the
// layout itself.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One line per fault: "<file>: <object path>: <field>[i]: ...".
std::vector<std::string> checkAdEntries(const nlohmann::json& layout, const std::string& file);

}  // namespace game
