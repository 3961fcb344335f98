// The desktop's loop: the game's frames one after another until it ends; the game paces
// itself (vsync, or a sleep to the frame rate).

#include "platform/Platform.h"

namespace engine::platform {

int runLoop(std::unique_ptr<LoopedGame> game) {
  if (const std::optional<int> code = game->start()) return *code;
  while (game->frame()) {
  }
  return game->finish();
}

}  // namespace engine::platform
