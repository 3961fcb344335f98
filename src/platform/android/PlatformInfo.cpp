// A phone's tuning: store links open the store app (market:// and the like), so they are not
// held to the build's store web pattern; the rasterised pictures are kept in the app's own
// folder as on the desktop.

#include <SDL.h>
#include <sched.h>

#include <algorithm>

#include "platform/Platform.h"
#include "platform/sdl/SdlTexts.h"

namespace engine::platform {

Tuning tuning() {
  Tuning t;
  t.storeLinksAreWebPages = false;
  return t;
}

void tuneProcess() {}  // the desktop's glibc setting has no counterpart in bionic

int processorCount() {
  int cores = SDL_GetCPUCount();
  cpu_set_t set;  // the cores this process may run on (a phone's big and little ones)
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  return std::max(cores, 1);
}

// Not counted yet (bionic's mallinfo() is the place to start when a phone's memory is measured).
size_t heapInUseBytes() { return 0; }

// Inside the APK's assets, read through SDL's asset reader like every other asset.
std::filesystem::path fontFile(const std::filesystem::path& assetRoot) {
  return assetRoot / SdlTexts::FONT_FILE;
}

}  // namespace engine::platform
