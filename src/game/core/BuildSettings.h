#pragma once
// What a build of the game is configured with (the store page's package, the privacy page,
// the screenshot folder, the grown-ups' gate), read once at start-up from one JSON file. Every value has
// a default, so a missing file or key still gives a game that runs. Not the player's stored
// settings: those are per user and change while playing.

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/SettingKeys.h"

namespace engine {
class World;
}

namespace game {

struct BuildSettings {
  std::string packageIdentifier = "com.sparklespa.kids";
  std::string privacyPolicyUrl = "https://sparklespa.example/privacy";
  // Where screenshots and photos go; empty: the user's pictures folder, under "Sparkle Spa"
  // (the app works it out at start-up).
  std::string screenshotFolder;
  // The longest side of a saved picture in pixels.
  int captureMaxSide = 8192;
  // The disk cache of rasterised pictures writes nothing while less than this is free on its
  // disk (MiB): photos and settings come first.
  int pictureCacheFreeMiB = 16;
  // Where a desktop opens the store page: "{id}" stands for the package identifier.
  std::string storeWebPattern = "https://play.google.com/store/apps/details?id={id}";
  // A grown-up must answer before any link leaves the game; off, links leave at once.
  bool grownUpGate = true;
  // A developer's switch, false in every build for children: true says this build is not for
  // children, and only then may the advert flags below, the rating and the gate leave the
  // children's rules (--check refuses them otherwise).
  bool notForChildren = false;

  // The advertising networks: credentials (the networks' test IDs by default; a release build
  // sets its own here, never in code or in the log), what the game tells them about its
  // audience, and how the desktop's simulated networks behave.
  struct Ads {
    std::string admobAppId = "ca-app-pub-3940256099942544~3347511713";
    std::string admobBannerUnitId = "ca-app-pub-3940256099942544/6300978111";
    std::string admobInterstitialUnitId = "ca-app-pub-3940256099942544/1033173712";
    std::string admobVideoUnitId = "ca-app-pub-3940256099942544/5224354917";
    std::string chartboostAppId = "sparklespa-test-app";
    std::string chartboostAppSignature = "sparklespa-test-signature";
    // A children's app: every one of these stays on unless a build has a reason.
    bool childDirectedTreatment = true;
    bool underAgeOfConsent = true;
    std::string maxAdContentRating = "G";
    bool nonPersonalizedAds = true;
    // Simulated networks: each load takes a random time in [min, max] seconds of game time and
    // fails with the probability; the draws come from the seed, so a run repeats exactly.
    double simulatedLoadSecondsMin = 0.3;
    double simulatedLoadSecondsMax = 2.0;
    double simulatedFailureProbability = 0.1;
    double simulatedVideoSeconds = 5.0;  // a rewarded video's countdown before it can close
    int simulatedSeed = 1;
    // Full-screen adverts leave play alone: none in the first seconds after start, and a gap of
    // play between two (game time; a request inside either is logged and dropped).
    double fullScreenAdFirstAfterSeconds = 60;
    double fullScreenAdGapSeconds = 90;
    std::string simulatedClickUrl = "https://ads.example/test-advert";
  } ads;

  // The store page: "market://details?id=" and the package identifier.
  std::string storeUrl() const { return "market://details?id=" + packageIdentifier; }

  // What is wrong with the values, one line each: a package identifier that is not
  // dot-separated names of letters, digits and '_' each starting with a letter (two at least),
  // a privacy address that is not http(s) with a host, a store pattern without "{id}" or whose
  // address for the package would not be http(s) with a host; and, unless notForChildren, every
  // value that takes the game out of the children's rules (childFaults). A value is quoted with
  // every byte outside printable ASCII written \xNN, so a line stays one whole line.
  std::vector<std::string> faults() const;
  // The children's rules: child-directed treatment, under the age of consent and
  // non-personalised adverts on, the advert rating "G", the grown-ups' gate on. A rating that
  // is not one of G, PG, T and MA is a fault even in a build not for children.
  std::vector<std::string> childFaults() const;
  bool storeWebPatternOk() const;
  bool packageIdentifierOk() const;
  bool privacyPolicyUrlOk() const;
  // The links of a bad address above, each with why: the app refuses them at start, so a
  // press on them opens nothing (Links::refuse).
  std::vector<std::pair<std::string, std::string>> refusedLinks() const;

  // Defaults overlaid with the file's values, read through keys(); a missing file is not a fault,
  // a file that is not a JSON object or a value of the wrong type or range is one warning naming
  // the file (the value keeps its default).
  static BuildSettings load(const std::filesystem::path& file);
  // Every key of settings.json, declared once: its spelling, type, range, the warning's words
  // for a bad value and, for a flag the children's rules hold on, what --check says when it is
  // off (childFaults reads them from here).
  static std::span<const engine::BuildKey<BuildSettings>> keys();

  // The world's build settings, a service of the world: those set on it (the app's, read at
  // start-up; a test's on its test world), else the defaults.
  static const BuildSettings& of(const engine::World& world);
  static void setFor(engine::World& world, BuildSettings settings);
};

}  // namespace game
