#include "game/core/BuildSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace game {

namespace {
BuildSettings& currentSettings() {
  static BuildSettings settings;
  return settings;
}
}  // namespace

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
  BuildSettings s;
  std::ifstream in(file, std::ios::binary);
  if (!in) return s;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    engine::Log::warning(file.string() + ": not a JSON object; the build's default settings apply");
    return s;
  }
  const auto read = [&](const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      engine::Log::warning(file.string() + ": " + key + " must be text; the default applies");
  };
  read("packageIdentifier", s.packageIdentifier);
  read("privacyPolicyUrl", s.privacyPolicyUrl);
  read("screenshotFolder", s.screenshotFolder);
  if (const auto it = j.find("captureMaxSide"); it != j.end()) {
    if (it->is_number_integer() && it->get<long long>() > 0 && it->get<long long>() <= 1 << 16)
      s.captureMaxSide = it->get<int>();
    else
      engine::Log::warning(file.string() + ": captureMaxSide must be a whole number of pixels from 1 to 65536; the default applies");
  }
  return s;
}

const BuildSettings& BuildSettings::current() { return currentSettings(); }

void BuildSettings::setCurrent(BuildSettings settings) { currentSettings() = std::move(settings); }

}  // namespace game
