// SDL renames main() on the platforms whose entry is SDL's (Android's activity calls SDL_main):
// this file must see SDL's main header, which App.h no longer brings.
#include <SDL_main.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  engine::platform::tuneProcess();  // the C library's settings, before anything is allocated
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
