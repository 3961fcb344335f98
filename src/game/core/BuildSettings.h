#pragma once
// What a build of the game is configured with (the store page's package, the privacy page,
// the screenshot folder, the ad IDs), read once at start-up from one JSON file. Every value has
// a default, so a missing file or key still gives a game that runs. Not the player's stored
// settings: those are per user and change while playing.

#include <filesystem>
#include <string>

namespace game {

struct BuildSettings {
  std::string packageIdentifier = "com.sparklespa.kids";
  std::string privacyPolicyUrl = "https://sparklespa.example/privacy";
  // Where screenshots and photos go; empty: the user's pictures folder, under "Sparkle Spa"
  // (the app works it out at start-up).
  std::string screenshotFolder;
  // The longest side of a saved picture in pixels.
  int captureMaxSide = 8192;

  // The store page: "market://details?id=" and the package identifier.
  std::string storeUrl() const { return "market://details?id=" + packageIdentifier; }

  // Defaults overlaid with the file's values; a missing file is not a fault, a file that is not a
  // JSON object or a value of the wrong type is one warning naming the file.
  static BuildSettings load(const std::filesystem::path& file);

  // The settings the app read at start-up (defaults until then).
  static const BuildSettings& current();
  static void setCurrent(BuildSettings settings);
};

}  // namespace game
