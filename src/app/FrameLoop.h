#pragma once
// The game under the platform's loop (src/platform/Platform.h): on the desktop a plain loop of
// App::frame(); in the browser the page's animation frames, and this returns at once, leaving
// the game running. The platform's tuning is applied to the options first (the browser plays
// without adverts and keeps no picture cache).

#include "app/CommandLine.h"

namespace app {

// The process exit code (the desktop), or EXIT_OK as soon as the browser has the loop.
int runFrameLoop(const Options& options);

}  // namespace app
