/*
 * Turns the page's calls into SDL events pushed on the queue, and passes the game's start and end
 * on to the page's script.
 */
#include "platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>

namespace {

// SDL copies the event as it is pushed, so a local one will do.
void pushKey(SDL_Keycode sym, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}

void pushAppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

}  // namespace

// Called by the page (site/page.js).
extern "C" {

// A press and its release, so the key is not left held down.
EMSCRIPTEN_KEEPALIVE void spa_web_back() {
  pushKey(SDLK_AC_BACK, SDL_KEYDOWN);
  pushKey(SDLK_AC_BACK, SDL_KEYUP);
}

EMSCRIPTEN_KEEPALIVE void spa_web_hidden(int hidden) {
  if (hidden) {
    pushAppEvent(SDL_APP_WILLENTERBACKGROUND);
    pushAppEvent(SDL_APP_DIDENTERBACKGROUND);
  } else {
    // The app stays paused through this one and resumes at the "did" event after it.
    pushAppEvent(SDL_APP_WILLENTERFOREGROUND);
    pushAppEvent(SDL_APP_DIDENTERFOREGROUND);
  }
}

}  // extern "C"

// In the page (src/platform/web/site/library.js).
extern "C" {
// C linkage keeps these names unmangled, as the script library spells them.
void spa_page_started();
void spa_page_ended(int code);
}

namespace engine::platform::web {

void pageGameStarted() { spa_page_started(); }

void pageGameEnded(int exitCode) { spa_page_ended(exitCode); }

}  // namespace engine::platform::web
