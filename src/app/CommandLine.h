#pragma once
// The flags of sparkle-spa. Every flag takes its value as the next word or after '='
// ("--fps 30", "--fps=30").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::filesystem::path script;  // empty: no script
  std::filesystem::path screenshots = "screenshots";
  uint64_t seed = 1;
  std::filesystem::path dataDir;      // empty: SDL's folder for the user's data
  std::filesystem::path picturesDir;  // a grown-up's saved photos; empty: the user's Pictures
  long long frames = -1;              // quit after this many frames; -1: no limit
  int fps = 60;
  int width = 1280;  // --size WxH: the window, or the headless view
  int height = 720;
  int scene = 0;                 // build index of the first scene
  std::filesystem::path assets;  // empty: the source tree's, else next to the binary
  std::filesystem::path font;    // empty: the one shipped in the assets
  std::string language;          // empty: the stored choice, else the device's
  long long monkey = 0;          // random events to play headless; 0: none
  bool check = false;
  bool noAds = false;               // ads-free for this run only (a parent's demo)
  bool developer = false;           // the developer's tools (--developer, --screenshots)
  bool adLog = false;               // the advert layer's debug lines, this run only
  bool soundLog = false;            // every sound's start and stop, written as it happens
  bool stats = false;               // frame statistics printed at exit
  std::filesystem::path statsJson;  // and/or written here as JSON (empty: not)
  bool help = false;
  // Rasterised pictures kept on disk next to the settings. Not a flag: the browser build turns
  // it off (its files would be IndexedDB's, about 90 MB at 720 lines, for a rasterising that
  // takes about a second on the page's threads).
  bool pictureCache = true;
};

constexpr int MIN_SIZE_WIDTH = 320, MIN_SIZE_HEIGHT = 180;
constexpr int MAX_SIZE_SIDE = 7680;

// Null with one line in error ("unknown flag --x", "--fps needs a whole number from 1 to 1000").
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
