#pragma once
// --check: every layout, sprite and sound under an asset folder, read and validated the way the
// game reads them, without a window.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct AssetCheckReport {
  int layouts = 0, sprites = 0, clips = 0;
  std::vector<std::string> faults;  // one line each
  // "check: 3 layouts, 15 sprites, 5 clips, no faults"
  std::string summary() const;
};

// SDL (for SDL_image) must be initialised; the app's component types registered.
AssetCheckReport checkAssets(const std::filesystem::path& assetRoot);

}  // namespace app
