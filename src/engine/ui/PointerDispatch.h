#pragma once
// Pointer events for the UI: each press goes to the topmost raycast target under the pointer
// (last in drawing order), walking up its parents to the first component that handles it.
// Press, release, click (release over the pressed handler, no drag), drag begin (after a few
// pixels of movement), drag move and drag end. Presses on colliders are delivered too.

#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/ui/Input.h"

namespace engine {

class World;
class Component;
class GameObject;
class BoxCollider;

struct PointerEvent {
  Vec2 position;       // screen pixels, origin bottom left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last event
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};

class PointerDispatch {
 public:
  // Movement before a press becomes a drag, in reference pixels (720 tall).
  static constexpr float DRAG_THRESHOLD = 10.0f;

  explicit PointerDispatch(World& world) : world_(world) {}
  void dispatch(const std::vector<InputEvent>& events);

  // The object whose raycast target is topmost under a screen point, or null. While a popup
  // is up (World::setModal) only its own targets count.
  GameObject* raycast(Vec2 screen) const;
  bool dragging() const { return dragging_; }

 private:
  void press(Vec2 p);
  void move(Vec2 p);
  void release(Vec2 p);
  void colliderHeld();

  World& world_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool colliderPressFresh_ = false;
  Vec2 pressPosition_, lastPosition_;
  Ref<Component> downHandler_, clickHandler_, dragHandler_;
  Ref<GameObject> pressedCollider_;
};

}  // namespace engine
