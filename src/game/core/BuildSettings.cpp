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
  const auto readNumber = [&](const char* key, double& out, double lo, double hi) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number() && it->get<double>() >= lo && it->get<double>() <= hi)
      out = it->get<double>();
    else
      engine::Log::warning(file.string() + ": " + key + " must be a number from " + std::to_string(lo) + " to " +
                           std::to_string(hi) + "; the default applies");
  };
  const auto readFlag = [&](const char* key, bool& out) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      engine::Log::warning(file.string() + ": " + key + " must be true or false; the default applies");
  };
  Ads& a = s.ads;
  read("admobAppId", a.admobAppId);
  read("admobBannerUnitId", a.admobBannerUnitId);
  read("admobInterstitialUnitId", a.admobInterstitialUnitId);
  read("admobVideoUnitId", a.admobVideoUnitId);
  read("chartboostAppId", a.chartboostAppId);
  read("chartboostAppSignature", a.chartboostAppSignature);
  read("simulatedClickUrl", a.simulatedClickUrl);
  readFlag("childDirectedTreatment", a.childDirectedTreatment);
  readFlag("underAgeOfConsent", a.underAgeOfConsent);
  read("maxAdContentRating", a.maxAdContentRating);
  readFlag("nonPersonalizedAds", a.nonPersonalizedAds);
  readNumber("simulatedLoadSecondsMin", a.simulatedLoadSecondsMin, 0, 600);
  readNumber("simulatedLoadSecondsMax", a.simulatedLoadSecondsMax, 0, 600);
  readNumber("simulatedFailureProbability", a.simulatedFailureProbability, 0, 1);
  readNumber("simulatedVideoSeconds", a.simulatedVideoSeconds, 0, 600);
  double seed = a.simulatedSeed;
  readNumber("simulatedSeed", seed, 0, 2147483647);
  a.simulatedSeed = int(seed);
  if (a.simulatedLoadSecondsMax < a.simulatedLoadSecondsMin) {
    engine::Log::warning(file.string() + ": simulatedLoadSecondsMax is below the minimum; both take the minimum");
    a.simulatedLoadSecondsMax = a.simulatedLoadSecondsMin;
  }
  return s;
}

const BuildSettings& BuildSettings::current() { return currentSettings(); }

void BuildSettings::setCurrent(BuildSettings settings) { currentSettings() = std::move(settings); }

}  // namespace game
