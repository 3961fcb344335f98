#pragma once
// Position, rotation and scale of a game object relative to its parent, plus the rectangle
// size that UI elements use (in the parent's units: reference pixels under a canvas).

#include "engine/base/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }

  Quat localRotation() const { return Quat::fromEuler(localEuler_); }
  Mat4 localMatrix() const { return Mat4::trs(localPosition_, localRotation(), localScale_); }
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }

  Vec3 position() const { return localToWorld().t; }
  void setPosition(Vec3 world);
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().toEuler(); }
  void setEulerAngles(Vec3 worldDegrees);
  // Scale of the whole chain, ignoring rotation shear (what a 2D game means by it).
  Vec3 lossyScale() const;

  Vec3 transformPoint(Vec3 local) const { return localToWorld().point(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().point(world); }

 private:
  GameObject& owner_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  Vec2 size_{100, 100};
};

}  // namespace engine
