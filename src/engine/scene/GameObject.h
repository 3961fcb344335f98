#pragma once
// A node of the scene tree: name, tag, active flag, transform, ordered children and components.
// Objects are owned by the World; destroying one is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;
struct TypeInfo;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  uint64_t id() const { return id_; }
  Ref<GameObject> ref() { return {this, life_}; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // True once destroy was asked for; the object still exists until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // Holds the object to an edge or corner of the view (see Transform); the world keeps the
  // offset right at every view shape. SafeArea takes the anchor off.
  void setAnchor(Anchor anchor);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  GameObject* findChild(std::string_view name) const;
  // "a/b/c" below this object; "" or "." is the object itself.
  GameObject* find(std::string_view path);
  // Names from the root down, joined by '/'.
  std::string path() const;
  int siblingIndex() const;
  // Keeps the local transform unless worldPositionStays.
  void setParent(GameObject* parent, bool worldPositionStays = false);
  bool isDescendantOf(const GameObject& ancestor) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // On this object or its nearest ancestor that has one.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // Depth first, this object first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), nullptr);
    return ref;
  }
  // Adds a component of a registered type (layouts use this).
  Component* addComponent(const TypeInfo& type);

 private:
  friend class World;
  friend class Component;
  friend struct LayoutBuilder;

  void attach(std::unique_ptr<Component> component, const TypeInfo* type);
  void activateComponents();    // awake and enable what is due, this object and below
  void deactivateComponents();  // disable this object and below
  void removeChild(GameObject* child);

  World& world_;
  uint64_t id_;
  LifeToken life_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool surviveSceneLoads_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
