#pragma once
// A rectangle that takes part in the physics step: contacts between boxes are reported to the
// components of both objects, and taps find the topmost box under the finger.

#include <array>
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Describe;
class PhysicsWorld;

class BoxCollider : public Component {
 public:
  Vec2 size{1, 1};  // in the object's local units (reference pixels for UI objects under a canvas)
  Vec2 offset{0, 0};
  bool isTrigger = false;

  static void describe(Describe<BoxCollider>& d);

  // World-space corners, counter-clockwise, of the box mapped by the object's full transform
  // and projected on the xy plane. Read from the transform now, not from the last step.
  std::array<Vec2, 4> worldCorners() const;
  // The box as it stands now, edges included; false for a box collapsed to a line or a point.
  bool overlapsPoint(Vec2 world) const;
  // As of the last physics step.
  bool isTouching(const BoxCollider& other) const;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  uint64_t physicsId_ = 0;           // registration number; 0 while not registered
};

}  // namespace engine
