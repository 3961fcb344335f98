/*
 * Moves the element to the pointer on each drag event and records local positions at creation and
 * at the start of a drag.
 */
#include "game/tools/UIDragScript.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"

namespace game {

void UIDragScript::describe(engine::Describe<UIDragScript>& d) {
  d.field("onCurrenyAdded", &UIDragScript::onCurrenyAdded);
  d.field("onCurrenyRemoved", &UIDragScript::onCurrenyRemoved);
}

void UIDragScript::awake() {
  pursePosition_ = transform().localPosition();
  startPosition_ = pursePosition_;
}

void UIDragScript::onBeginDrag(const engine::PointerEvent&) { startPosition_ = transform().localPosition(); }

void UIDragScript::onDrag(const engine::PointerEvent&) {
  const engine::Vec2 pointer = world().input().pointerPosition();
  // Takes the pointer from the world's input, not from the event, and sets a world position, while
  // the two recorded positions are local ones.
  transform().setPosition(world().mainCameraView().screenToWorld({pointer.x, pointer.y, POINTER_DEPTH}));
}

void UIDragScript::onEndDrag(const engine::PointerEvent&) {}  // it stays where the last move put it

}  // namespace game
