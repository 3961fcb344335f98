// The browser owns the loop: one frame of the game per animation frame, paced by the browser
// (which also stops calling it in a hidden tab; the page's visibility events have paused the
// game by then through the app's background path).

#include <emscripten.h>

#include "platform/Platform.h"
#include "platform/web/WebPage.h"

namespace engine::platform {

namespace {

LoopedGame* game = nullptr;  // lives as long as the page

void oneFrame() {
  // A frame writes what it changed in the stored settings itself (within a second), and
  // site/store.js takes each write on to IndexedDB.
  if (game->frame()) return;
  emscripten_cancel_main_loop();
  const int code = game->finish();
  web::pageGameEnded(code);
}

}  // namespace

int runLoop(std::unique_ptr<LoopedGame> looped) {
  game = looped.release();
  game->setPacedOutside(true);
  if (const std::optional<int> code = game->start()) {
    game->finish();
    web::pageGameEnded(*code);
    return *code;
  }
  web::pageGameStarted();
  // 0: at the browser's own rate; true: main() never returns, so nothing after this runs.
  emscripten_set_main_loop(oneFrame, 0, true);
  return 0;
}

}  // namespace engine::platform
