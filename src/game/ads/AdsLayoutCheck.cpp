/*
 * Indexes every object of a layout by its slash-separated path, then resolves the entries of each
 * ads manager's two lists through that index and collects one line for each entry that could not
 * work. It only reads the JSON and gathers faults as it goes, so one bad entry doesn't hide the
 * next. Entries that the loader already reports are passed over, so they aren't named twice.
 */
#include "game/ads/AdsLayoutCheck.h"

#include <map>
#include <utility>

#include "game/ads/AdsEnums.h"

namespace game {

namespace {

// The component types that stand for a network.
bool knownAdapter(const std::string& type) { return type == "AdmobMethods" || type == "ChartboostMethods"; }

// Fills `out` depth first: a root "Ads" with a child "Top" gives the keys "Ads" and "Ads/Top".
// When two objects share a path, emplace keeps the first. The pointers lead into the layout
// itself, which must outlive the map.
void index(const nlohmann::json& object, const std::string& parent,
           std::map<std::string, const nlohmann::json*>& out) {
  if (!object.is_object()) return;
  const std::string name = object.value("name", std::string());
  const std::string path = parent.empty() ? name : parent + "/" + name;
  out.emplace(path, &object);
  if (auto c = object.find("children"); c != object.end() && c->is_array())
    for (const auto& child : *c) index(child, path, out);
}

// A configuration value by number, or by its enumeration name; `fallback` when left out, -1
// when it is neither (the loader names that one).
template <class E>
int enumValue(const nlohmann::json& configuration, const char* field, int fallback) {
  const auto it = configuration.find(field);
  if (it == configuration.end()) return fallback;
  // A number is passed on without a range check, while a name must match exactly: "GAMEOVER" gives
  // 3, "gameover" gives -1.
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string())
    for (const auto& [name, value] : engine::EnumNames<E>::values)
      if (it->get<std::string>() == name) return value;
  return -1;
}

}  // namespace

std::vector<std::string> checkAdEntries(const nlohmann::json& layout, const std::string& file) {
  std::vector<std::string> faults;
  if (!layout.is_object() || !layout.contains("objects") || !layout["objects"].is_array()) return faults;
  std::map<std::string, const nlohmann::json*> objects;
  for (const auto& root : layout["objects"]) index(root, "", objects);

  // The map is sorted, so faults come out in order of object path, not in the layout's order.
  for (const auto& [path, object] : objects) {
    const auto components = object->find("components");
    if (components == object->end() || !components->is_array()) continue;
    for (const auto& component : *components) {
      if (!component.is_object() || component.value("type", std::string()) != "AdsManager") continue;
      for (const char* list : {"androidBannerAds", "androidInterstitialAds"}) {
        const auto entries = component.find(list);
        if (entries == component.end() || !entries->is_array()) continue;
        const bool fullScreen = std::string(list) == "androidInterstitialAds";
        // An adapter's report finds the first full-screen entry of its network and state: a later
        // entry with the same pair would never become ready.
        std::map<std::pair<std::string, int>, std::string> keys;
        for (size_t i = 0; i < entries->size(); ++i) {
          const auto& entry = (*entries)[i];
          if (!entry.is_string()) continue;  // the loader names that one
          const std::string where = file + ": " + path + ": " + list + "[" + std::to_string(i) + "]: ";
          const auto target = objects.find(entry.get<std::string>());
          if (target == objects.end()) continue;  // an unresolved reference: the loader names it too
          std::string adapter;
          const nlohmann::json* configuration = nullptr;
          if (auto cs = target->second->find("components"); cs != target->second->end() && cs->is_array())
            for (const auto& c : *cs)
              if (c.is_object() && knownAdapter(c.value("type", std::string()))) {
                adapter = c.value("type", std::string());
                if (auto cfg = c.find("configuration"); cfg != c.end() && cfg->is_object())
                  configuration = &*cfg;
              }
          if (adapter.empty()) {
            faults.push_back(where + entry.get<std::string>() +
                             " is no adapter of a known ad network (AdmobMethods or ChartboostMethods)");
            continue;
          }
          // Stands in for an absent configuration, so that the lookups below fall back to their
          // defaults. It is static because `cfg` is a reference and needs an object that lives on.
          static const nlohmann::json none = nlohmann::json::object();
          const nlohmann::json& cfg = configuration ? *configuration : none;
          if (!fullScreen && adapter == "ChartboostMethods") {
            faults.push_back(where + entry.get<std::string>() +
                             " is a Chartboost banner, which never shows and never fails");
            continue;
          }
          if (!fullScreen) continue;
          const int state = enumValue<eGameStates>(cfg, "showThisAdAt", int(eGameStates::NONE));
          // An unknown state name must not become a key, or two misspelt entries would count as
          // duplicates of each other.
          if (state < 0) continue;
          // Two AdmobMethods entries with showThisAdAt 3 and "GAMEOVER" both give the key
          // (AdmobMethods, 3), so the second is a fault; a ChartboostMethods entry with 3 is not.
          // As emplace leaves the first holder in place, a third duplicate is reported against the
          // first too.
          const auto [first, added] = keys.emplace(std::make_pair(adapter, state), entry.get<std::string>());
          if (!added)
            faults.push_back(
                where + entry.get<std::string>() + " can never become ready: " + first->second +
                " has the same network and showThisAdAt, and the network's reports reach it first");
        }
      }
    }
  }
  return faults;
}

}  // namespace game
