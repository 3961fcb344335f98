#include "game/ads/AdsLayoutCheck.h"

#include <map>

namespace game {

namespace {

// The component types that stand for a network.
bool knownAdapter(const std::string& type) { return type == "AdmobMethods" || type == "ChartboostMethods"; }

void index(const nlohmann::json& object, const std::string& parent, std::map<std::string, const nlohmann::json*>& out) {
  if (!object.is_object()) return;
  const std::string name = object.value("name", std::string());
  const std::string path = parent.empty() ? name : parent + "/" + name;
  out.emplace(path, &object);
  if (auto c = object.find("children"); c != object.end() && c->is_array())
    for (const auto& child : *c) index(child, path, out);
}

}  // namespace

std::vector<std::string> checkAdEntries(const nlohmann::json& layout, const std::string& file) {
  std::vector<std::string> faults;
  if (!layout.is_object() || !layout.contains("objects") || !layout["objects"].is_array()) return faults;
  std::map<std::string, const nlohmann::json*> objects;
  for (const auto& root : layout["objects"]) index(root, "", objects);

  for (const auto& [path, object] : objects) {
    const auto components = object->find("components");
    if (components == object->end() || !components->is_array()) continue;
    for (const auto& component : *components) {
      if (!component.is_object() || component.value("type", std::string()) != "AdsManager") continue;
      for (const char* list : {"androidBannerAds", "androidInterstitialAds"}) {
        const auto entries = component.find(list);
        if (entries == component.end() || !entries->is_array()) continue;
        for (size_t i = 0; i < entries->size(); ++i) {
          const auto& entry = (*entries)[i];
          if (!entry.is_string()) continue;  // the loader names that one
          const std::string where = file + ": " + path + ": " + list + "[" + std::to_string(i) + "]: ";
          const auto target = objects.find(entry.get<std::string>());
          if (target == objects.end()) continue;  // an unresolved reference: the loader names it too
          std::string adapter;
          if (auto cs = target->second->find("components"); cs != target->second->end() && cs->is_array())
            for (const auto& c : *cs)
              if (c.is_object() && knownAdapter(c.value("type", std::string()))) adapter = c.value("type", std::string());
          if (adapter.empty())
            faults.push_back(where + entry.get<std::string>() + " is no adapter of a known ad network (AdmobMethods or ChartboostMethods)");
        }
      }
    }
  }
  return faults;
}

}  // namespace game
