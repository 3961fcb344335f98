/*
 * Reads a build's configuration from a JSON file over built-in defaults, and judges the values in
 * a separate step. One table ties each JSON key to a struct member: load has it walked to fill a
 * fresh struct, and childFaults walks it again to find flags that must stay on. Loading accepts a
 * malformed address or identifier as text; the Ok predicates judge it later, and faults and
 * refusedLinks turn their verdicts into report lines and links to refuse. A world hands the
 * settings out through setFor and of.
 */
#include "game/core/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace game {

namespace {
using engine::BuildType;
using Key = engine::BuildKey<BuildSettings>;
// The lambda captures nothing, so it can sit in a constexpr table, and it points into whichever
// object it is given: the same row serves the struct load fills and the copy childFaults inspects.
#define SPA_FIELD(member) [](BuildSettings& s) -> engine::BuildField { return &s.member; }
// Being non-empty is what makes childFaults check a row; the text is also the reason printed after
// "is false: ".
constexpr const char* TELLS_THE_NETWORKS = "a children's game tells the advert networks so";

// Every key of settings.json, in the order they are read; the defaults are the struct's.
constexpr Key KEYS[] = {
    {"packageIdentifier", BuildType::Text, SPA_FIELD(packageIdentifier)},
    {"privacyPolicyUrl", BuildType::Text, SPA_FIELD(privacyPolicyUrl)},
    {"screenshotFolder", BuildType::Text, SPA_FIELD(screenshotFolder)},
    {"admobAppId", BuildType::Text, SPA_FIELD(ads.admobAppId)},
    {"admobBannerUnitId", BuildType::Text, SPA_FIELD(ads.admobBannerUnitId)},
    {"admobInterstitialUnitId", BuildType::Text, SPA_FIELD(ads.admobInterstitialUnitId)},
    {"admobVideoUnitId", BuildType::Text, SPA_FIELD(ads.admobVideoUnitId)},
    {"chartboostAppId", BuildType::Text, SPA_FIELD(ads.chartboostAppId)},
    {"chartboostAppSignature", BuildType::Text, SPA_FIELD(ads.chartboostAppSignature)},
    {"simulatedClickUrl", BuildType::Text, SPA_FIELD(ads.simulatedClickUrl)},
    {"childDirectedTreatment", BuildType::Flag, SPA_FIELD(ads.childDirectedTreatment), 0, 0, "",
     TELLS_THE_NETWORKS},
    {"underAgeOfConsent", BuildType::Flag, SPA_FIELD(ads.underAgeOfConsent), 0, 0, "", TELLS_THE_NETWORKS},
    // Its values (G, PG, T, MA) are childFaults' to check: a bad one is --check's fault, not a default.
    {"maxAdContentRating", BuildType::Text, SPA_FIELD(ads.maxAdContentRating)},
    {"nonPersonalizedAds", BuildType::Flag, SPA_FIELD(ads.nonPersonalizedAds), 0, 0, "", TELLS_THE_NETWORKS},
    {"simulatedLoadSecondsMin", BuildType::Number, SPA_FIELD(ads.simulatedLoadSecondsMin), 0, 600},
    {"simulatedLoadSecondsMax", BuildType::Number, SPA_FIELD(ads.simulatedLoadSecondsMax), 0, 600},
    {"simulatedFailureProbability", BuildType::Number, SPA_FIELD(ads.simulatedFailureProbability), 0, 1},
    {"simulatedVideoSeconds", BuildType::Number, SPA_FIELD(ads.simulatedVideoSeconds), 0, 600},
    {"fullScreenAdFirstAfterSeconds", BuildType::Number, SPA_FIELD(ads.fullScreenAdFirstAfterSeconds), 0,
     86400},
    {"fullScreenAdGapSeconds", BuildType::Number, SPA_FIELD(ads.fullScreenAdGapSeconds), 0, 86400},
    {"simulatedSeed", BuildType::Number, SPA_FIELD(ads.simulatedSeed), 0, 2147483647},
    {"captureMaxSide", BuildType::Whole, SPA_FIELD(captureMaxSide), 1, 1 << 16,
     "must be a whole number of pixels from 1 to 65536"},
    {"pictureCacheFreeMiB", BuildType::Whole, SPA_FIELD(pictureCacheFreeMiB), 0, 1 << 20,
     "must be a whole number of MiB from 0 to 1048576"},
    {"storeWebPattern", BuildType::Text, SPA_FIELD(storeWebPattern)},
    {"grownUpGate", BuildType::Flag, SPA_FIELD(grownUpGate), 0, 0, "",
     "in a children's game a grown-up answers before a link leaves"},
    {"notForChildren", BuildType::Flag, SPA_FIELD(notForChildren)},
};
#undef SPA_FIELD
}  // namespace

std::span<const engine::BuildKey<BuildSettings>> BuildSettings::keys() { return KEYS; }

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
  BuildSettings s;
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives the defaults without a warning, unlike one that opens but
  // holds no JSON object.
  if (!in) return s;
  // The false turns off exceptions: broken syntax yields a discarded value, which is not an object
  // either, so it takes the same warning path as a valid array or number.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    engine::Log::warning(file.string() + ": not a JSON object; the build's default settings apply");
    return s;
  }
  engine::readBuildKeys(j, keys(), s, file.string());
  Ads& a = s.ads;
  // Each key's range is checked alone, so the pair can only be compared once both are read. A file
  // that sets just the maximum, to 0.2, passes 0 to 600 but falls below the default minimum of
  // 0.3; the maximum then becomes 0.3.
  if (a.simulatedLoadSecondsMax < a.simulatedLoadSecondsMin) {
    engine::Log::warning(file.string() +
                         ": simulatedLoadSecondsMax is below the minimum; both take the minimum");
    a.simulatedLoadSecondsMax = a.simulatedLoadSecondsMin;
  }
  return s;
}

namespace {
// The casts matter: the cctype functions are undefined for a negative char, which a non-ASCII byte
// can be. The empty test has to come before front().
bool isNamePart(std::string_view part) {
  if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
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
    // The backslash is escaped too, so a value that literally contains \x0A cannot be confused
    // with one that contains a line break. The break itself, byte 10, has high half 0 and low half
    // 10, which prints as \x0A.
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
  // The bound is <= so that a trailing dot still yields a last, empty part: in "com.example." the
  // third part starts at 12, the text's size, and fails. "com.example" ends with from at 12, past
  // its size of 11, after two good parts; "game" has one part and is refused by the count.
  for (size_t from = 0; ok && from <= packageIdentifier.size(); ++parts) {
    const size_t dot = std::min(packageIdentifier.find('.', from), packageIdentifier.size());
    ok = isNamePart(std::string_view(packageIdentifier).substr(from, dot - from));
    from = dot + 1;
  }
  return ok && parts >= 2;
}

bool BuildSettings::privacyPolicyUrlOk() const { return isWebAddress(privacyPolicyUrl); }

// Each check runs whatever the others found, so one call reports every fault; an empty list means
// that none was found.
std::vector<std::string> BuildSettings::faults() const {
  std::vector<std::string> out;
  if (!packageIdentifierOk())
    out.push_back(
        "packageIdentifier " + shownValue(packageIdentifier) +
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
  // The rating is checked before notForChildren is looked at, because an unknown word is a fault
  // in either kind of build.
  const bool knownRating = ads.maxAdContentRating == "G" || ads.maxAdContentRating == "PG" ||
                           ads.maxAdContentRating == "T" || ads.maxAdContentRating == "MA";
  if (!knownRating)
    out.push_back("maxAdContentRating " + shownValue(ads.maxAdContentRating) +
                  " is not a rating (G, PG, T or MA)");
  if (notForChildren) return out;
  // Requiring a known rating here keeps one bad value from being reported twice: "X" gives only
  // the line above, "PG" only this one.
  if (knownRating && ads.maxAdContentRating != "G")
    out.push_back("maxAdContentRating " + shownValue(ads.maxAdContentRating) +
                  " is above G: a children's game asks for adverts for everyone" + NOT_FOR_CHILDREN_HINT);
  // The flags the children's rules hold on, as the table marks them.
  BuildSettings values = *this;
  // The table's accessors take a mutable reference, so this const method reads through a copy of
  // itself.
  for (const Key& key : KEYS) {
    if (!*key.childrensRule) continue;
    const engine::BuildField field = key.field(values);
    // get_if gives null for a row whose member is not a bool, which is then passed over. Otherwise
    // it points at the stored bool*, hence the two dereferences to reach the flag.
    if (bool* const* on = std::get_if<bool*>(&field); on && !**on)
      out.push_back(std::string(key.key) + " is false: " + key.childrensRule + NOT_FOR_CHILDREN_HINT);
  }
  return out;
}

// The first of each pair is the link, the second the reason. The store link is built by storeUrl()
// from the bad identifier itself, so it matches the text other callers of storeUrl() get. A bad
// storeWebPattern adds no entry here; faults reports it.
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
  // Without a mark every package would lead to the same address, so the pattern is refused even if
  // it is a good web address.
  if (applied.find(mark) == std::string::npos) return false;
  // Every mark is replaced, not just the first, and the search resumes after the inserted
  // identifier.
  for (size_t at = applied.find(mark); at != std::string::npos; at = applied.find(mark, at + id.size()))
    applied.replace(at, mark.size(), id);
  return engine::Links::storeWebPatternAllowed(storeWebPattern) && isWebAddress(applied);
}

// The fallback is one static object shared by every world without settings of its own, so the
// reference stays valid after the call and callers need no null check.
const BuildSettings& BuildSettings::of(const engine::World& world) {
  if (const BuildSettings* own = world.service<BuildSettings>()) return *own;
  static const BuildSettings defaults;
  return defaults;
}

// The settings are taken by value and moved into a shared object, so changing the caller's own
// struct afterwards does not reach the world.
void BuildSettings::setFor(engine::World& world, BuildSettings settings) {
  world.provide(std::make_shared<BuildSettings>(std::move(settings)));
}

}  // namespace game
