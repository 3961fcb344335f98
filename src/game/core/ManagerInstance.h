#pragma once
// The one-instance rule of the game's long-lived managers: the first copy registers itself and
// survives scene loads; a later copy (the game scene loaded again) destroys its own object.
// The registration is a weak reference, so a manager that is gone is simply not registered.

#include "engine/base/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

template <class T>
class ManagerInstance {
 public:
  // The registered manager; else the first live one in the active world, which is registered
  // and kept across scene loads. Null when there is none.
  static T* get() {
    if (T* t = registered_.get()) return t;
    engine::World* world = engine::World::active();
    T* found = world ? world->template findFirst<T>() : nullptr;
    if (found) adopt(*found);
    return found;
  }

  // On creation: true if `self` is (now) the registered manager. False for a second copy,
  // whose whole object has been asked to go.
  static bool claim(T& self) {
    T* current = registered_.get();
    if (!current) {
      adopt(self);
      return true;
    }
    if (&current->gameObject() == &self.gameObject()) return true;
    self.gameObject().world().destroy(self.gameObject());
    return false;
  }

  static bool isRegistered(const T& self) { return registered_.get() == &self; }

 private:
  static void adopt(T& t) {
    registered_ = t.template refAs<T>();
    t.gameObject().world().dontDestroyOnLoad(t.gameObject());
  }
  static inline engine::Ref<T> registered_;
};

}  // namespace game
