// The browser owns the loop: one App::frame() per animation frame, paced by the browser
// (which also stops calling it in a hidden tab; the page's visibility events have paused the
// game by then through the app's background path).

#include <emscripten.h>

#include "app/App.h"
#include "app/FrameLoop.h"
#include "engine/platform/web/WebPage.h"

namespace app {

namespace {

App* game = nullptr;  // lives as long as the page

void oneFrame() {
  if (game->frame()) {
    game->saveChangedSettings();  // through to IndexedDB (site/store.js)
    return;
  }
  emscripten_cancel_main_loop();
  const int code = game->finish();
  engine::platform::web::pageGameEnded(code);
}

}  // namespace

int runFrameLoop(const Options& options) {
  Options web = options;
  // No advert network has a browser SDK here: the site plays without adverts unless it was
  // built with the simulated ones (SPA_WEB_ADS).
  if (!SPA_WEB_ADS) web.noAds = true;
  web.pictureCache = false;
  game = new App(web);
  game->setPacedOutside(true);
  if (const std::optional<int> code = game->start()) {
    game->finish();
    engine::platform::web::pageGameEnded(*code);
    return *code;
  }
  engine::platform::web::pageGameStarted();
  // 0: at the browser's own rate; true: main() never returns, so nothing after this runs.
  emscripten_set_main_loop(oneFrame, 0, true);
  return EXIT_OK;
}

}  // namespace app
