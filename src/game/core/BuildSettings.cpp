#include "game/core/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/base/Links.h"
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
  readNumber("fullScreenAdFirstAfterSeconds", a.fullScreenAdFirstAfterSeconds, 0, 86400);
  readNumber("fullScreenAdGapSeconds", a.fullScreenAdGapSeconds, 0, 86400);
  double seed = a.simulatedSeed;
  readNumber("simulatedSeed", seed, 0, 2147483647);
  a.simulatedSeed = int(seed);
  if (a.simulatedLoadSecondsMax < a.simulatedLoadSecondsMin) {
    engine::Log::warning(file.string() + ": simulatedLoadSecondsMax is below the minimum; both take the minimum");
    a.simulatedLoadSecondsMax = a.simulatedLoadSecondsMin;
  }
  if (const auto it = j.find("captureMaxSide"); it != j.end()) {
    if (it->is_number_integer() && it->get<long long>() > 0 && it->get<long long>() <= 1 << 16)
      s.captureMaxSide = it->get<int>();
    else
      engine::Log::warning(file.string() + ": captureMaxSide must be a whole number of pixels from 1 to 65536; the default applies");
  }
  if (const auto it = j.find("pictureCacheFreeMiB"); it != j.end()) {
    if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 1 << 20)
      s.pictureCacheFreeMiB = it->get<int>();
    else
      engine::Log::warning(file.string() + ": pictureCacheFreeMiB must be a whole number of MiB from 0 to 1048576; the default applies");
  }
  read("storeWebPattern", s.storeWebPattern);
  if (const auto it = j.find("grownUpGate"); it != j.end()) {
    if (it->is_boolean())
      s.grownUpGate = it->get<bool>();
    else
      engine::Log::warning(file.string() + ": grownUpGate must be true or false; the default applies");
  }
  return s;
}

namespace {
bool isNamePart(std::string_view part) {
  if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// http or https, "://", then a host of letters, digits, '-' and '.'; no spaces anywhere.
bool isWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.substr(0, 7) == "http://")
    rest = url.substr(7);
  else if (url.substr(0, 8) == "https://")
    rest = url.substr(8);
  else
    return false;
  const size_t hostEnd = std::min(rest.find_first_of("/?#:"), rest.size());
  const std::string_view host = rest.substr(0, hostEnd);
  if (host.empty()) return false;
  const bool hostOk = std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
  });
  return hostOk && printable;
}
}  // namespace

std::vector<std::string> BuildSettings::faults() const {
  std::vector<std::string> out;
  bool packageOk = !packageIdentifier.empty();
  size_t parts = 0;
  for (size_t from = 0; packageOk && from <= packageIdentifier.size(); ++parts) {
    const size_t dot = std::min(packageIdentifier.find('.', from), packageIdentifier.size());
    packageOk = isNamePart(std::string_view(packageIdentifier).substr(from, dot - from));
    from = dot + 1;
  }
  if (!packageOk || parts < 2)
    out.push_back("packageIdentifier \"" + packageIdentifier +
                  "\" is not a package identifier (names of letters, digits and _ joined by dots, "
                  "each starting with a letter, as com.example.game)");
  if (!isWebAddress(privacyPolicyUrl))
    out.push_back("privacyPolicyUrl \"" + privacyPolicyUrl + "\" is not an http or https address");
  if (!storeWebPatternOk())
    out.push_back("storeWebPattern \"" + storeWebPattern +
                  "\" must be an http or https address with {id} where the package identifier goes; "
                  "refused, so a market link opens nothing on a desktop");
  return out;
}

bool BuildSettings::storeWebPatternOk() const {
  // The address that would leave, checked as the link service checks it, and as a web address.
  // A well-formed stand-in takes the package's place: a bad identifier is a fault of its own.
  const std::string id = "com.example.game";
  std::string applied = storeWebPattern;
  const std::string mark(engine::Links::APP_ID_MARK);
  if (applied.find(mark) == std::string::npos) return false;
  for (size_t at = applied.find(mark); at != std::string::npos; at = applied.find(mark, at + id.size()))
    applied.replace(at, mark.size(), id);
  return engine::Links::storeWebPatternAllowed(storeWebPattern) && isWebAddress(applied);
}

const BuildSettings& BuildSettings::current() { return currentSettings(); }

void BuildSettings::setCurrent(BuildSettings settings) { currentSettings() = std::move(settings); }

}  // namespace game
