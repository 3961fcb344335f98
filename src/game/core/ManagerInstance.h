#pragma once
// The one-instance rule of the game's long-lived managers: the first copy registers itself as its
// world's service (world.service<T>()) and survives scene loads; a later copy (the game scene
// loaded again) destroys its own object. The registration is a weak reference, so a manager that
// is gone is simply not registered.

#include "engine/base/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

template <class T>
class ManagerInstance {
 public:
  // The manager of the world: the registered one; else the first live one, which is registered
  // and kept across scene loads. Null when there is none.
  static T* of(engine::World& world) {
    if (T* t = world.template service<T>()) {
      if (!world.template hasService<T>()) adopt(*t);
      return t;
    }
    return nullptr;
  }

  // The manager of the active world, for the advert manager's callers that have not moved to
  // their own world yet.
  static T* get() {
    engine::World* world = engine::World::active();
    return world ? of(*world) : nullptr;
  }

  // On creation: true if `self` is (now) its world's manager. False for a second copy, whose
  // whole object has been asked to go.
  static bool claim(T& self) {
    engine::World& world = self.gameObject().world();
    T* current = world.template hasService<T>() ? world.template service<T>() : nullptr;
    if (!current) {
      adopt(self);
      return true;
    }
    if (&current->gameObject() == &self.gameObject()) return true;
    world.destroy(self.gameObject());
    return false;
  }

  static bool isRegistered(const T& self) {
    engine::World& world = self.gameObject().world();
    return world.template hasService<T>() && world.template service<T>() == &self;
  }

 private:
  static void adopt(T& t) {
    t.gameObject().world().template provide<T>(t.template refAs<T>());
    t.gameObject().world().dontDestroyOnLoad(t.gameObject());
  }
};

}  // namespace game
