#pragma once
// Position, rotation and scale of a game object relative to its parent, plus the rectangle
// size that UI elements use (in the parent's units: reference pixels under a canvas).
//
// An anchored object holds to an edge or corner of the real view instead of the safe area: its
// local position stays as authored on the 16:9 reference, and the world adds the anchor offset
// (how far that edge lies beyond the safe area's, in the parent's units) on top of it. So
// tweens, drags and "back to the slot" all keep working in authored positions.

#include <cstdint>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class GameObject;

enum class Anchor : uint8_t {
  SafeArea,
  Left,
  Right,
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight
};

// -1, 0 or 1 across (left to right) and up (bottom to top).
Vec2 anchorSides(Anchor anchor);
// The layout names: "left", "right", "top", "bottom", "topLeft", "topRight", "bottomLeft",
// "bottomRight"; false for any other text (the safe area has no name: it is the default).
bool anchorFromName(std::string_view name, Anchor& out);

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    localDirty_ = true;
  }
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    localDirty_ = true;
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    localDirty_ = true;
  }
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }

  Anchor anchor() const { return anchor_; }
  // Set by the world from the view's shape (GameObject::setAnchor sets the anchor itself).
  Vec3 anchorOffset() const { return anchorOffset_; }
  void setAnchorOffset(Vec3 offset) {
    // Set again every frame, mostly to what it was.
    if (offset.x == anchorOffset_.x && offset.y == anchorOffset_.y && offset.z == anchorOffset_.z) return;
    anchorOffset_ = offset;
    localDirty_ = true;
  }
  // Where the parent places the object: the local position plus the anchor offset.
  Vec3 placedPosition() const { return localPosition_ + anchorOffset_; }

  Quat localRotation() const { return Quat::fromEuler(localEuler_); }
  // Kept from the last change: physics, anchors and drawing read it many times a frame.
  Mat4 localMatrix() const {
    if (localDirty_) {
      local_ = Mat4::trs(placedPosition(), localRotation(), localScale_);
      localDirty_ = false;
    }
    return local_;
  }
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
  Anchor anchor_ = Anchor::SafeArea;
  Vec3 anchorOffset_;
  mutable Mat4 local_;
  mutable bool localDirty_ = true;

  friend class GameObject;
};

}  // namespace engine
