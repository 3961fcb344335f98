// The desktop's tuning: a Linux machine, usually with the GNU C library.

#include <SDL.h>

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Platform.h"
#include "platform/sdl/SdlTexts.h"

namespace engine::platform {

Tuning tuning() { return Tuning{}; }

void tuneProcess() {
#if defined(__GLIBC__)
  // Pictures are large blocks that come and go with the screens: each gets pages of its own,
  // handed back to the system when the picture is freed (by default the threshold grows with
  // the blocks freed, and freed pictures would stay in the heap, counted in the footprint).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

int processorCount() {
  int cores = SDL_GetCPUCount();
#if defined(__linux__)
  // A shared machine's taskset: the cores this process may run on, not the machine's.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
  return std::max(cores, 1);
}

size_t heapInUseBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // in use in the arenas, and in blocks of their own
#else
  return 0;
#endif
}

std::filesystem::path fontFile(const std::filesystem::path& assetRoot) {
  return assetRoot / SdlTexts::FONT_FILE;
}

}  // namespace engine::platform
