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

// The string tables under <assetRoot>/strings against what uses them: each language's missing
// keys (English has them), its unused keys (neither a layout's text nor `codeKeys` names them),
// keys a layout names that English lacks, and voices ("{language}" clip paths in the layouts)
// that a language has no file for. One line each, naming the language and the key.
std::vector<std::string> checkStrings(const std::filesystem::path& assetRoot,
                                      const std::vector<std::string>& codeKeys);

}  // namespace app
