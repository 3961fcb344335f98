// A phone's loop: SDL's activity runs main() on a thread of its own ("SDLThread"), and the game
// loops there as on the desktop; the game paces itself (vsync). Sent to the background, SDL's
// event filter pauses the game (AppLifecycle) and the loop idles in the game's background path.

#include "platform/Platform.h"

namespace engine::platform {

int runLoop(std::unique_ptr<LoopedGame> game) {
  if (const std::optional<int> code = game->start()) return *code;
  while (game->frame()) {
  }
  return game->finish();
}

}  // namespace engine::platform
