/*
 * Builds the game and returns its exit code once run() ends.
 */
#include "app/FrameLoop.h"

#include "app/App.h"

namespace app {

int runFrameLoop(const Options& options) {
  App game(options);
  return game.run();
}

}  // namespace app
