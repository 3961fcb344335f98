#pragma once
// A UI element that follows the pointer while it is dragged: its centre jumps to the pointer
// (at depth 10, unclamped) and it stays wherever it is dropped, with no snapping back.
// It keeps where it was created and where each drag started, and two event lists for what a
// drop might one day add or take away; nothing fires them yet.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventList.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class UIDragScript : public engine::Component,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  engine::EventList onCurrenyAdded;
  engine::EventList onCurrenyRemoved;

  static constexpr float POINTER_DEPTH = 10.0f;

  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

  // Local positions: at creation, and at the start of the last drag.
  engine::Vec3 pursePosition() const { return pursePosition_; }
  engine::Vec3 startPosition() const { return startPosition_; }

  static void describe(engine::Describe<UIDragScript>& d);

 protected:
  void awake() override;

 private:
  engine::Vec3 pursePosition_;
  engine::Vec3 startPosition_;
};

}  // namespace game
