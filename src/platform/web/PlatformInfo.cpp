// The browser's tuning: no advert network has a browser SDK here, so the site plays without
// adverts unless it was built with the simulated ones (SPA_WEB_ADS); the rasterised-picture
// cache is not kept (about 94 MB at 720 lines, IndexedDB's and the page's memory, for a
// rasterising the workers do while the loading screen shows). Less motion is the page's
// prefers-reduced-motion.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "platform/Platform.h"
#include "platform/sdl/SdlTexts.h"

namespace engine::platform {

Tuning tuning() {
  Tuning t;
  t.adverts = SPA_WEB_ADS;
  t.pictureCache = false;
  // No === in the script: the formatter splits it.
  t.reducedMotion =
      EM_ASM_INT({
        return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
      }) != 0;
  return t;
}

void tuneProcess() {}

int processorCount() { return std::max(SDL_GetCPUCount(), 1); }

size_t heapInUseBytes() { return 0; }

std::filesystem::path fontFile(const std::filesystem::path& assetRoot) {
  return assetRoot / SdlTexts::FONT_FILE;
}

}  // namespace engine::platform
