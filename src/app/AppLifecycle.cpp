#include "app/AppLifecycle.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/World.h"

namespace app {

AppLifecycle::~AppLifecycle() {
  if (!installed_) return;
  SDL_EventFilter current = nullptr;
  void* data = nullptr;
  if (SDL_GetEventFilter(&current, &data) && current == &AppLifecycle::filter && data == this)
    SDL_SetEventFilter(nullptr, nullptr);
}

void AppLifecycle::install() {
  SDL_SetEventFilter(&AppLifecycle::filter, this);
  installed_ = true;
}

int SDLCALL AppLifecycle::filter(void* self, SDL_Event* e) {
  // 0 takes a handled app event out of the queue; everything else goes on to the frame loop.
  return static_cast<AppLifecycle*>(self)->handle(*e) ? 0 : 1;
}

bool AppLifecycle::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: enterBackground(); return true;
    case SDL_APP_WILLENTERFOREGROUND: return true;
    case SDL_APP_DIDENTERFOREGROUND: enterForeground(); return true;
    case SDL_APP_TERMINATING: world_.settings().save(); return true;
    case SDL_APP_LOWMEMORY: return true;
    default: return false;
  }
}

void AppLifecycle::enterBackground() {
  // Both the "will" and the "did" event come; the first one does the work.
  if (background_) return;
  background_ = true;
  // A game that had paused itself stays paused when it comes back.
  pausedBefore_ = world_.paused();
  world_.setPaused(true);  // holds the sound too
  world_.settings().save();
  engine::Log::info("app: in the background, paused");
}

void AppLifecycle::enterForeground() {
  if (!background_) return;
  background_ = false;
  world_.setPaused(pausedBefore_);
  engine::Log::info("app: back in the foreground");
}

}  // namespace app
