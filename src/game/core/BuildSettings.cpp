#include "game/core/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace game {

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
  readFlag("notForChildren", s.notForChildren);
  return s;
}

namespace {
bool isNamePart(std::string_view part) {
  if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// http or https, "://", then a host of letters, digits, '-' and '.'; printable ASCII with no
// space anywhere.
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
  // No space either: a setting's address is written as it leaves, percent-encoded.
  return hostOk && url.find(' ') == std::string_view::npos && !engine::Links::hasForbiddenCharacter(url);
}

// A value as a fault line shows it: printable ASCII as it is, every other byte (a NUL, a line
// break, a C1 control, a byte of a non-ASCII letter) as \xNN.
std::string shownValue(std::string_view value) {
  static const char* HEX = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 15];
    }
  }
  return out + "\"";
}

constexpr const char* NOT_FOR_CHILDREN_HINT = " (only a build with \"notForChildren\": true may)";
}  // namespace

bool BuildSettings::packageIdentifierOk() const {
  bool ok = !packageIdentifier.empty();
  size_t parts = 0;
  for (size_t from = 0; ok && from <= packageIdentifier.size(); ++parts) {
    const size_t dot = std::min(packageIdentifier.find('.', from), packageIdentifier.size());
    ok = isNamePart(std::string_view(packageIdentifier).substr(from, dot - from));
    from = dot + 1;
  }
  return ok && parts >= 2;
}

bool BuildSettings::privacyPolicyUrlOk() const { return isWebAddress(privacyPolicyUrl); }

std::vector<std::string> BuildSettings::faults() const {
  std::vector<std::string> out;
  if (!packageIdentifierOk())
    out.push_back("packageIdentifier " + shownValue(packageIdentifier) +
                  " is not a package identifier (names of letters, digits and _ joined by dots, "
                  "each starting with a letter, as com.example.game); refused, so the store link opens nothing");
  if (!privacyPolicyUrlOk())
    out.push_back("privacyPolicyUrl " + shownValue(privacyPolicyUrl) +
                  " is not an http or https address; refused, so the privacy link opens nothing");
  if (!storeWebPatternOk())
    out.push_back("storeWebPattern " + shownValue(storeWebPattern) +
                  " must be an http or https address with {id} where the package identifier goes; "
                  "refused, so a market link opens nothing on a desktop");
  for (std::string& line : childFaults()) out.push_back(std::move(line));
  return out;
}

std::vector<std::string> BuildSettings::childFaults() const {
  std::vector<std::string> out;
  const bool knownRating = ads.maxAdContentRating == "G" || ads.maxAdContentRating == "PG" ||
                           ads.maxAdContentRating == "T" || ads.maxAdContentRating == "MA";
  if (!knownRating)
    out.push_back("maxAdContentRating " + shownValue(ads.maxAdContentRating) + " is not a rating (G, PG, T or MA)");
  if (notForChildren) return out;
  if (knownRating && ads.maxAdContentRating != "G")
    out.push_back("maxAdContentRating " + shownValue(ads.maxAdContentRating) +
                  " is above G: a children's game asks for adverts for everyone" + NOT_FOR_CHILDREN_HINT);
  const std::pair<const char*, bool> flags[] = {
      {"childDirectedTreatment", ads.childDirectedTreatment},
      {"underAgeOfConsent", ads.underAgeOfConsent},
      {"nonPersonalizedAds", ads.nonPersonalizedAds},
  };
  for (const auto& [name, on] : flags)
    if (!on)
      out.push_back(std::string(name) + " is false: a children's game tells the advert networks so" +
                    NOT_FOR_CHILDREN_HINT);
  if (!grownUpGate)
    out.push_back(std::string("grownUpGate is false: in a children's game a grown-up answers before a link leaves") +
                  NOT_FOR_CHILDREN_HINT);
  return out;
}

std::vector<std::pair<std::string, std::string>> BuildSettings::refusedLinks() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!privacyPolicyUrlOk())
    out.emplace_back(privacyPolicyUrl, "settings.json's privacyPolicyUrl is not an http or https address");
  if (!packageIdentifierOk())
    out.emplace_back(storeUrl(), "settings.json's packageIdentifier is not a package identifier");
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

const BuildSettings& BuildSettings::of(const engine::World& world) {
  if (const BuildSettings* own = world.service<BuildSettings>()) return *own;
  static const BuildSettings defaults;
  return defaults;
}

void BuildSettings::setFor(engine::World& world, BuildSettings settings) {
  world.provide(std::make_shared<BuildSettings>(std::move(settings)));
}

}  // namespace game
