#pragma once
// Who owns the frame loop. On the desktop the app does (a plain loop of App::frame()); in the
// browser the page does (one App::frame() per animation frame), and this returns at once,
// leaving the game running. The build picks the file that defines it.

#include "app/CommandLine.h"

namespace app {

// The process exit code (the desktop), or EXIT_OK as soon as the browser has the loop.
int runFrameLoop(const Options& options);

}  // namespace app
