#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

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
  localPosition_ = p ? p->worldToLocal().point(world) : world;
}

Quat Transform::rotation() const {
  Quat q = localRotation();
  for (const GameObject* p = owner_.parent(); p; p = p->parent()) q = p->transform().localRotation() * q;
  return q;
}

void Transform::setEulerAngles(Vec3 worldDegrees) {
  const Transform* p = parent();
  if (!p) {
    localEuler_ = worldDegrees;
    return;
  }
  const Quat local = p->rotation().inverse() * Quat::fromEuler(worldDegrees);
  localEuler_ = local.toEuler();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = owner_.parent(); p; p = p->parent()) s = s.scaled(p->transform().localScale());
  return s;
}

}  // namespace engine
