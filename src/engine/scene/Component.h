#pragma once
// Base of every component. The life cycle, in order: awake (when created on an active object,
// or when the object first becomes active), onEnable, start (once, before the first update,
// and only once enabled), update (every frame while enabled and active), onDisable, onDestroy.

#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/scene/Operation.h"

namespace engine {

class GameObject;
class Transform;
class World;
class BoxCollider;
struct TypeInfo;
class Routine;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type; null for a component type that was never described.
  const TypeInfo* typeInfo() const { return type_; }
  std::string_view typeName() const;
  Ref<Component> ref() { return {this, life_}; }
  template <class T>
  Ref<T> refAs() {
    return {static_cast<T*>(this), life_};
  }
  uint64_t id() const { return id_; }

  // Named operations from the type's registry entry. An unknown name or a wrong argument
  // is one error line in the log and nothing else.
  bool call(std::string_view operation, const OpArg& arg = {});

  // Delayed call of one of this component's operations, by name.
  void invoke(std::string_view operation, float seconds);
  void cancelInvoke(std::string_view operation);
  void cancelInvokes();
  bool isInvoking(std::string_view operation) const;

  // Timed sequences: a registered routine by name, or a coroutine made here.
  // The first part runs at once, up to its first wait.
  bool startRoutine(std::string_view routine);
  bool startRoutine(Routine routine);
  void stopRoutines();

 protected:
  friend class GameObject;
  friend class World;
  friend struct LayoutBuilder;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 public:
  // Contacts from the physics step; sent to every component of both objects.
  virtual void onTriggerEnter(BoxCollider& /*other*/) {}
  virtual void onTriggerStay(BoxCollider& /*other*/) {}
  virtual void onTriggerExit(BoxCollider& /*other*/) {}
  virtual void onCollisionEnter(BoxCollider& /*other*/) {}
  virtual void onCollisionStay(BoxCollider& /*other*/) {}
  virtual void onCollisionExit(GameObject& /*other*/) {}

  // Presses on this object's collider: down, then every frame while held, then up.
  virtual void onColliderDown() {}
  virtual void onColliderHeld() {}
  virtual void onColliderUp() {}

 private:
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  LifeToken life_;
  uint64_t id_ = 0;
  size_t slot_ = 0;  // index in the world's component list
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
