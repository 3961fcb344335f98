#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)  // known once a C library header is in
#include <malloc.h>
#endif

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/FrameLoop.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures are large blocks that come and go with the screens: each gets pages of its own,
  // handed back to the system when the picture is freed (by default the threshold grows with
  // the blocks freed, and freed pictures would stay in the heap, counted in the footprint).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  std::string error;
  auto options = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "sparkle-spa: %s\n", error.c_str());
    return app::EXIT_USAGE;
  }
  if (options->help) {
    std::fputs(app::usage().c_str(), stdout);
    return app::EXIT_OK;
  }
  return app::runFrameLoop(*options);
}
