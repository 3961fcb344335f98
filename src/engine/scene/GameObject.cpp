/*
 * Keeps the scene tree's links and turns changes of activity into component callbacks. Showing,
 * hiding and reparenting compare activeInHierarchy before and after the change, then walk the
 * subtree with activateComponents or deactivateComponents. Both walks, attach and
 * Component::setEnabled share the awoken_ and enableCalled_ flags, so a callback is not repeated
 * when one of them runs inside another. While the world is building nothing is woken; the layout
 * builder does that at the end.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

// Members are built in declaration order, so parent_, children_ and components_ do not exist yet
// when transform_ receives *this.
GameObject::GameObject(World& world, std::string name)
    : world_(world),
      id_(world.nextObjectId()),
      life_(std::make_shared<const int>(0)),
      name_(std::move(name)),
      transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::setAnchor(Anchor anchor) {
  if (anchor == transform_.anchor_) return;
  transform_.anchor_ = anchor;
  if (anchor == Anchor::SafeArea) transform_.setAnchorOffset({});
  world_.trackAnchor(*this);
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  // Under a hidden parent both readings are false, so the flag changes and no callback runs.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  if (destroyRequested_) return;
  const bool isActive = activeInHierarchy();
  if (wasActive && !isActive) deactivateComponents();
  if (!wasActive && isActive && !world_.building()) activateComponents();
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

GameObject* GameObject::find(std::string_view path) {
  GameObject* o = this;
  // For "a/b" the first round takes "a" and leaves "b", the second empties the path. Empty parts
  // and "." are skipped; a name not found makes o null and ends the loop.
  while (!path.empty() && o) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    if (!head.empty() && head != ".") o = o->findChild(head);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return o;
}

std::string GameObject::path() const {
  std::string out = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
  return out;
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_.roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void GameObject::removeChild(GameObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would keep the walks up the parent links from ending.
  if (parent == this || (parent && parent->isDescendantOf(*this))) {
    Log::error("cannot parent \"" + name_ + "\" under its own descendant");
    return;
  }
  const bool wasActive = activeInHierarchy();
  // Read before the links change, because the old parent still counts towards them here.
  const Vec3 worldPos = transform_.position();
  const Vec3 worldEuler = transform_.eulerAngles();
  if (parent_)
    parent_->removeChild(this);
  else
    world_.removeRoot(this);
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    world_.roots_.push_back(this);
  if (worldPositionStays) {
    transform_.setPosition(worldPos);
    transform_.setEulerAngles(worldEuler);
  }
  const bool isActive = activeInHierarchy();
  if (destroyRequested_ || world_.building()) return;
  if (wasActive && !isActive) deactivateComponents();
  if (!wasActive && isActive) activateComponents();
}

Component* GameObject::addComponent(const TypeInfo& type) {
  auto c = type.factory();
  Component* raw = c.get();
  attach(std::move(c), &type);
  return raw;
}

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component& c = *component;
  // Owner, type and id are set before the world and the callbacks see the component. typeid on the
  // reference gives the dynamic type.
  c.owner_ = this;
  c.type_ = type ? type : Registry::global().of(typeid(c));
  c.life_ = std::make_shared<const int>(0);
  c.id_ = world_.nextObjectId();
  components_.push_back(std::move(component));
  world_.registerComponent(c);
  if (world_.building() || destroyRequested_ || !activeInHierarchy()) return;
  c.awoken_ = true;
  c.awake();
  // awake may have disabled, destroyed or hidden things. It may also have switched the component
  // off and on again, in which case setEnabled has already run onEnable.
  if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && activeInHierarchy()) {
    c.enableCalled_ = true;
    c.onEnable();
    if (!c.started_) world_.requestStart(c);
  }
}

void GameObject::activateComponents() {
  if (destroyRequested_ || !activeInHierarchy()) return;
  // Components may add components or children while waking: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The reference stays good when components_ grows, since the vector holds pointers to the
    // components.
    Component& c = *components_[i];
    // Tested again for each component, as a callback of an earlier one may have hidden or
    // destroyed the object.
    if (destroyRequested_ || !activeInHierarchy()) return;
    if (c.destroyed_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && !destroyRequested_ && activeInHierarchy()) {
      c.enableCalled_ = true;
      c.onEnable();
      if (!c.started_) world_.requestStart(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->activeSelf_) children_[i]->activateComponents();
}

void GameObject::deactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // A component that was never enabled, or was disabled by hand, gets no onDisable here.
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.onDisable();
    }
    world_.stopRoutines(c);  // a hidden object's sequences end, as engines do
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->activeSelf_) children_[i]->deactivateComponents();
}

}  // namespace engine
