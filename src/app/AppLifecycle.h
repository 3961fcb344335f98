#pragma once
// Going to the background and coming back. SDL delivers these app events through an event
// filter, because on a phone the app may be stopped before the queue is read again: the world's
// clock and its sound stop and the settings are saved right there.

#include <SDL.h>

namespace engine {
class World;
}

namespace app {

class AppLifecycle {
 public:
  explicit AppLifecycle(engine::World& world) : world_(world) {}
  ~AppLifecycle();
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  // Becomes SDL's event filter (one at a time); removed again when this goes.
  void install();
  // True for an app event, which it has handled.
  bool handle(const SDL_Event& e);
  bool inBackground() const { return background_; }

 private:
  static int SDLCALL filter(void* self, SDL_Event* e);
  void enterBackground();
  void enterForeground();

  engine::World& world_;
  bool installed_ = false;
  bool background_ = false;
  bool pausedBefore_ = false;
};

}  // namespace app
