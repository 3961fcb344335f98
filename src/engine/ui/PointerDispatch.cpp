/*
 * Replays a frame's pointer events in order and turns them into calls on components. A press
 * chooses its handlers and its collider once and keeps them as Refs; later moves and the release
 * go to those same targets, wherever the pointer is by then. Only a click needs a second raycast,
 * at the release. Held colliders are called once a frame, after the events.
 */
#include "engine/ui/PointerDispatch.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {
// The depth of 10 has no effect here: screenToWorld only adds it to z, which xy() drops.
Vec2 toWorld(const World& w, Vec2 screen) {
  return w.mainCameraView().screenToWorld({screen.x, screen.y, 10}).xy();
}

// The nearest object with an enabled handler wins. A disabled one is passed over and the search
// goes on upwards; a null start gives null.
template <class Handler>
Component* handlerFrom(GameObject* o) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

// One of the three drag interfaces is enough, so a single component gets the whole drag and send()
// skips the parts it does not implement.
Component* dragHandlerFrom(GameObject* o) {
  for (; o; o = o->parent())
    for (auto& c : o->components()) {
      Component* p = c.get();
      if ((dynamic_cast<BeginDragHandler*>(p) || dynamic_cast<DragHandler*>(p) ||
           dynamic_cast<EndDragHandler*>(p)) &&
          p->isActiveAndEnabled())
        return p;
    }
  return nullptr;
}

// The Ref is resolved at each call, because an earlier handler may have destroyed the target.
template <class Handler, class Fn>
void send(const Ref<Component>& ref, Fn fn) {
  if (Component* c = ref.get(); c && !c->gameObject().destroyRequested())
    if (auto* h = dynamic_cast<Handler*>(c)) fn(*h);
}

void forComponents(GameObject* o, void (Component::*hook)()) {
  if (!o) return;
  const auto& list = o->components();
  // An index with a fresh size keeps the loop valid if a hook adds components, and a hook that
  // asks for the object's destruction stops the rest.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->isActiveAndEnabled() && !o->destroyRequested()) (list[i].get()->*hook)();
}
}  // namespace

GameObject* PointerDispatch::raycast(Vec2 screen) const {
  const Vec2 p = toWorld(world_, screen);
  const GameObject* popup = world_.topModal();
  GameObject* hit = nullptr;
  world_.forEachInTreeOrder([&](GameObject& o) {
    if (popup && &o != popup && !o.isDescendantOf(*popup)) return;
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      bool target = false;
      if (auto* image = dynamic_cast<Image*>(c.get())) target = image->raycastTarget;
      if (auto* text = dynamic_cast<Text*>(c.get())) target = target || text->raycastTarget;
      if (target && rectContains(o, p)) {
        // Later objects overwrite earlier hits, so the last in tree order wins; the break leaves
        // only this object's components.
        hit = &o;
        break;
      }
    }
  });
  return hit;
}

void PointerDispatch::dispatch(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: press(e.position); break;
      case InputEvent::Type::PointerMove: move(e.position); break;
      case InputEvent::Type::PointerUp: release(e.position); break;
      default: break;
    }
  }
  // Comes after all the events, so a press released within the same frame gets no held call.
  colliderHeld();
}

void PointerDispatch::press(Vec2 p) {
  // A second press without an up first ends the old one, so its handlers still get their release.
  if (pressed_) release(lastPosition_);
  pressed_ = true;
  dragging_ = false;
  pressPosition_ = lastPosition_ = p;
  PointerEvent ev{p, p, {}};

  GameObject* hit = raycast(p);
  Component* down = handlerFrom<PointerDownHandler>(hit);
  Component* click = handlerFrom<PointerClickHandler>(hit);
  Component* drag = dragHandlerFrom(hit);
  downHandler_ = down ? down->ref() : Ref<Component>();
  clickHandler_ = click ? click->ref() : Ref<Component>();
  dragHandler_ = drag ? drag->ref() : Ref<Component>();
  send<PointerDownHandler>(downHandler_, [&](PointerDownHandler& h) { h.onPointerDown(ev); });

  // An overlay's UI takes the press whole: nothing of the screen below is pressed; nor is
  // anything outside a popup that is up.
  BoxCollider* collider =
      hit && world_.keptOnTop(*hit) ? nullptr : world_.physics().topmostAt(toWorld(world_, p));
  // Ordinary UI does not shield the collider beneath it: both can take the same press.
  if (collider && !world_.modalReaches(collider->gameObject())) collider = nullptr;
  pressedCollider_ = collider ? collider->gameObject().ref() : Ref<GameObject>();
  colliderPressFresh_ = true;
  forComponents(pressedCollider_.get(), &Component::onColliderDown);
}

void PointerDispatch::move(Vec2 p) {
  const Vec2 delta = p - lastPosition_;
  // Updated even with no press.
  lastPosition_ = p;
  if (!pressed_) return;
  PointerEvent ev{p, pressPosition_, delta};
  if (!dragging_) {
    const float scale = 1.0f / Canvas::screenScale(world_.mainCameraView());
    const Vec2 moved = (p - pressPosition_) * scale;
    // Squared lengths are compared. At a screen scale of 2, 18 pixels of movement count as 9 and
    // are no drag yet; 20 count as 10 and start one.
    if (moved.dot(moved) < DRAG_THRESHOLD * DRAG_THRESHOLD) return;
    // Set even when nothing handles drags, so a long movement still cancels the click.
    dragging_ = true;
    send<BeginDragHandler>(dragHandler_, [&](BeginDragHandler& h) { h.onBeginDrag(ev); });
  }
  send<DragHandler>(dragHandler_, [&](DragHandler& h) { h.onDrag(ev); });
}

void PointerDispatch::release(Vec2 p) {
  // Catches up with the final position first, which may itself start a drag and so rule out the
  // click.
  if (p.x != lastPosition_.x || p.y != lastPosition_.y) move(p);
  if (!pressed_) return;
  PointerEvent ev{p, pressPosition_, {}};
  send<PointerUpHandler>(downHandler_, [&](PointerUpHandler& h) { h.onPointerUp(ev); });
  if (dragging_) send<EndDragHandler>(dragHandler_, [&](EndDragHandler& h) { h.onEndDrag(ev); });
  if (!dragging_ && clickHandler_) {
    // Compares components, not objects hit: releasing over another child of the same button still
    // clicks.
    Component* now = handlerFrom<PointerClickHandler>(raycast(p));
    if (now && now == clickHandler_.get())
      send<PointerClickHandler>(clickHandler_, [&](PointerClickHandler& h) { h.onPointerClick(ev); });
  }
  forComponents(pressedCollider_.get(), &Component::onColliderUp);
  pressed_ = dragging_ = false;
  downHandler_.reset();
  clickHandler_.reset();
  dragHandler_.reset();
  pressedCollider_.reset();
}

void PointerDispatch::colliderHeld() {
  // Held from the frame after the press, every frame, moving or not.
  if (colliderPressFresh_) {
    colliderPressFresh_ = false;
    return;
  }
  GameObject* o = pressedCollider_.get();
  if (!pressed_ || !o || !o->activeInHierarchy() || o->destroyRequested()) return;
  // The collider is kept, so the held calls resume if the popup closes before the release.
  if (!world_.modalReaches(*o)) return;  // a popup came up over it
  forComponents(o, &Component::onColliderHeld);
}

}  // namespace engine
