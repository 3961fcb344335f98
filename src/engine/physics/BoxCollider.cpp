/*
 * Ties a box to its world's physics: awake registers it and onDestroy takes it out, while corner
 * and point queries build a fresh box from the transform.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

void BoxCollider::describe(Describe<BoxCollider>& d) {
  d.field("size", &BoxCollider::size);
  d.field("offset", &BoxCollider::offset);
  d.field("isTrigger", &BoxCollider::isTrigger);
}

std::array<Vec2, 4> BoxCollider::worldCorners() const { return OrientedBox::of(*this).corners(); }

bool BoxCollider::overlapsPoint(Vec2 world) const { return OrientedBox::of(*this).contains(world); }

bool BoxCollider::isTouching(const BoxCollider& other) const {
  return physics_ && physics_->isTouching(*this, other);
}

void BoxCollider::awake() { world().physics().add(*this); }

void BoxCollider::onDestroy() {
  // Null when the collider never registered or the physics world was destroyed first, since its
  // destructor clears the pointer.
  if (physics_) physics_->remove(*this);
}

}  // namespace engine
