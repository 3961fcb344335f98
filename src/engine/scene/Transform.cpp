/*
 * Turns local values into world ones and back by walking up the owner's parents, and maps anchor
 * names to the sides they hold to. World reads combine the values of each ancestor with the
 * object's own. World setters go through the inverse of the parent's, so their result depends on
 * the parents as they stand at the call.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
struct AnchorName {
  std::string_view name;
  Anchor anchor;
  Vec2 sides;
};
constexpr AnchorName ANCHORS[] = {
    {"left", Anchor::Left, {-1, 0}},
    {"right", Anchor::Right, {1, 0}},
    {"top", Anchor::Top, {0, 1}},
    {"bottom", Anchor::Bottom, {0, -1}},
    {"topLeft", Anchor::TopLeft, {-1, 1}},
    {"topRight", Anchor::TopRight, {1, 1}},
    {"bottomLeft", Anchor::BottomLeft, {-1, -1}},
    {"bottomRight", Anchor::BottomRight, {1, -1}},
};
}  // namespace

Vec2 anchorSides(Anchor anchor) {
  for (const AnchorName& a : ANCHORS)
    if (a.anchor == anchor) return a.sides;
  // The safe area has no entry and so gets no shift.
  return {};
}

bool anchorFromName(std::string_view name, Anchor& out) {
  for (const AnchorName& a : ANCHORS)
    if (a.name == name) {
      out = a.anchor;
      return true;
    }
  return false;
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  Mat4 m = localMatrix();
  for (const GameObject* p = owner_.parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  // The stored position leaves out the anchor offset: 10 in the parent's space with an offset of 3
  // is kept as 7.
  setLocalPosition((p ? p->worldToLocal().point(world) : world) - anchorOffset_);
}

Quat Transform::rotation() const {
  Quat q = localRotation();
  for (const GameObject* p = owner_.parent(); p; p = p->parent()) q = p->transform().localRotation() * q;
  return q;
}

void Transform::setEulerAngles(Vec3 worldDegrees) {
  const Transform* p = parent();
  if (!p) {
    setLocalEulerAngles(worldDegrees);
    return;
  }
  // World rotation is parent times local, so the parent's inverse goes on the left.
  const Quat local = p->rotation().inverse() * Quat::fromEuler(worldDegrees);
  setLocalEulerAngles(local.toEuler());
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = owner_.parent(); p; p = p->parent()) s = s.scaled(p->transform().localScale());
  return s;
}

}  // namespace engine
