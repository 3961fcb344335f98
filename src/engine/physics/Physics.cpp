#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Boxes that only share an edge must not count, but their edges come out of matrix chains
// (a canvas at 1/72) a few ulps apart; this much of the coordinates' size is "touching".
constexpr float TOUCH_TOLERANCE = 4e-6f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 perp(Vec2 a) { return {-a.y, a.x}; }

// True when axis n separates the boxes (or they only touch along it).
bool separates(const OrientedBox& a, const OrientedBox& b, Vec2 n) {
  const float ca = a.center.dot(n), cb = b.center.dot(n);
  const float reach = std::fabs(a.halfU.dot(n)) + std::fabs(a.halfV.dot(n)) + std::fabs(b.halfU.dot(n)) +
                      std::fabs(b.halfV.dot(n));
  const float tolerance = TOUCH_TOLERANCE * (reach + std::fabs(ca) + std::fabs(cb));
  return std::fabs(cb - ca) >= reach - tolerance;
}

bool destroyRequested(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->destroyRequested()) return true;
  return false;
}
}  // namespace

// ---- OrientedBox ------------------------------------------------------------------------------

OrientedBox OrientedBox::of(const BoxCollider& c) { return of(c, c.transform().localToWorld()); }

OrientedBox OrientedBox::of(const BoxCollider& c, const Mat4& m) {
  OrientedBox b;
  b.center = m.point({c.offset.x, c.offset.y, 0}).xy();
  b.halfU = m.vector({c.size.x * 0.5f, 0, 0}).xy();
  b.halfV = m.vector({0, c.size.y * 0.5f, 0}).xy();
  return b;
}

bool OrientedBox::degenerate() const {
  // Area against the squared size: catches zero edges, a box seen edge-on (a quarter turn about
  // x leaves a rounding-error sliver) and NaN.
  const float area = cross(halfU, halfV);
  const float size = halfU.dot(halfU) + halfV.dot(halfV);
  return !(area * area > 1e-12f * size * size);
}

bool OrientedBox::overlaps(const OrientedBox& o) const {
  if (degenerate() || o.degenerate()) return false;
  return !separates(*this, o, perp(halfU)) && !separates(*this, o, perp(halfV)) &&
         !separates(*this, o, perp(o.halfU)) && !separates(*this, o, perp(o.halfV));
}

bool OrientedBox::contains(Vec2 p) const {
  if (degenerate()) return false;
  // p - center = s * halfU + t * halfV; inside when both |s| and |t| are at most 1.
  const Vec2 d = p - center;
  const float det = cross(halfU, halfV);
  const float s = cross(d, halfV) / det;
  const float t = cross(halfU, d) / det;
  constexpr float EDGE = 1 + 1e-6f;
  return std::fabs(s) <= EDGE && std::fabs(t) <= EDGE;
}

std::array<Vec2, 4> OrientedBox::corners() const {
  std::array<Vec2, 4> out{center - halfU - halfV, center + halfU - halfV, center + halfU + halfV,
                          center - halfU + halfV};
  // A mirrored box (a 180-degree turn about y, a negative scale) winds the other way.
  if (cross(halfU, halfV) < 0) std::swap(out[1], out[3]);
  return out;
}

// ---- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(TreeWalk treeOrder) : treeOrder_(std::move(treeOrder)) {}

PhysicsWorld::~PhysicsWorld() {
  for (Entry& e : entries_)
    if (BoxCollider* c = e.collider.get()) {
      c->physics_ = nullptr;
      c->physicsId_ = 0;
    }
}

void PhysicsWorld::add(BoxCollider& c) {
  if (c.physics_) return;
  c.physics_ = this;
  c.physicsId_ = ++lastId_;
  Entry e;
  e.collider = c.refAs<BoxCollider>();
  e.id = c.physicsId_;
  entries_.push_back(std::move(e));
}

void PhysicsWorld::remove(BoxCollider& c) {
  if (c.physics_ != this) return;
  const uint64_t id = c.physicsId_;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, uint64_t v) { return e.id < v; });
  if (it != entries_.end() && it->id == id) entries_.erase(it);
  // Its contacts stay in the pair sets until the next step, which drops them without an exit.
  c.physics_ = nullptr;
  c.physicsId_ = 0;
}

bool PhysicsWorld::takesPart(const BoxCollider& c) {
  return c.isActiveAndEnabled() && !destroyRequested(c.gameObject());
}

bool PhysicsWorld::alive(const Ref<BoxCollider>& ref, uint64_t id) {
  const BoxCollider* c = ref.get();
  // Destroying an object marks its whole subtree, so its own flag is enough here (this runs
  // before every single delivery; the step's own check walks the parents once).
  return c && c->physicsId_ == id && !c->gameObject().destroyRequested();
}

void PhysicsWorld::step() {
  if (stepping_) {
    Log::error("physics step asked for from inside a contact handler; ignored");
    return;
  }
  stepping_ = true;
  findPairs();
  compare();
  // Handlers may destroy, disable, move or add colliders; the events refer to the pair sets,
  // which stay untouched until the next step, and every delivery re-checks both sides.
  for (const Event& e : exits_) deliver(e);
  for (const Event& e : contacts_) deliver(e);
  stepping_ = false;
}

Mat4 PhysicsWorld::worldMatrix(const GameObject& o) const {
  for (const auto& [object, m] : matrices_)
    if (object == &o) return m;
  const Mat4 local = o.transform().localMatrix();
  const Mat4 m = o.parent() ? worldMatrix(*o.parent()) * local : local;
  matrices_.emplace_back(&o, m);
  return m;
}

OrientedBox PhysicsWorld::boxOf(const BoxCollider& c) const {
  // Parents' matrices are kept for the pass; the collider's own object rarely has company.
  const GameObject& o = c.gameObject();
  const Mat4 local = o.transform().localMatrix();
  return OrientedBox::of(c, o.parent() ? worldMatrix(*o.parent()) * local : local);
}

void PhysicsWorld::findPairs() {
  // Colliders freed without saying goodbye (a world torn down out of order) just drop out.
  std::erase_if(entries_, [](const Entry& e) { return !e.collider; });
  matrices_.clear();
  for (Entry& e : entries_) {
    const BoxCollider& c = *e.collider.get();
    e.live = takesPart(c);
    if (!e.live) continue;
    e.object = &c.gameObject();
    e.box = boxOf(c);
    if (e.box.degenerate()) {
      e.live = false;
      continue;
    }
    e.extent = {std::fabs(e.box.halfU.x) + std::fabs(e.box.halfV.x),
                std::fabs(e.box.halfU.y) + std::fabs(e.box.halfV.y)};
  }

  std::swap(lastPairs_, pairs_);
  pairs_.clear();
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& a = entries_[i];
    if (!a.live) continue;
    for (size_t j = i + 1; j < n; ++j) {
      const Entry& b = entries_[j];
      if (!b.live || a.object == b.object) continue;
      const Vec2 d = b.box.center - a.box.center;
      if (std::fabs(d.x) >= a.extent.x + b.extent.x || std::fabs(d.y) >= a.extent.y + b.extent.y) continue;
      if (!a.box.overlaps(b.box)) continue;
      Pair p;
      p.idA = a.id;
      p.idB = b.id;
      p.a = a.collider;
      p.b = b.collider;
      p.trigger = a.collider->isTrigger || b.collider->isTrigger;
      pairs_.push_back(std::move(p));
    }
  }
}

void PhysicsWorld::compare() {
  exits_.clear();
  contacts_.clear();
  auto before = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
  auto exitUnlessDestroyed = [this](uint32_t i) {
    const Pair& p = lastPairs_[i];
    if (alive(p.a, p.idA) && alive(p.b, p.idB)) exits_.push_back({Kind::Exit, i});
  };
  // Both sets are sorted, so one merge walk classifies every pair.
  uint32_t i = 0, j = 0;
  const auto last = static_cast<uint32_t>(lastPairs_.size()), now = static_cast<uint32_t>(pairs_.size());
  while (i < last || j < now) {
    if (j == now || (i < last && before(lastPairs_[i], pairs_[j]))) {
      exitUnlessDestroyed(i++);
    } else if (i == last || before(pairs_[j], lastPairs_[i])) {
      contacts_.push_back({Kind::Enter, j++});
    } else if (lastPairs_[i].trigger != pairs_[j].trigger) {
      // A collider switched between trigger and solid: the old kind of contact ends.
      exitUnlessDestroyed(i++);
      contacts_.push_back({Kind::Enter, j++});
    } else {
      ++i;
      contacts_.push_back({Kind::Stay, j++});
    }
  }
}

void PhysicsWorld::deliver(const Event& e) {
  const Pair& p = e.kind == Kind::Exit ? lastPairs_[e.pair] : pairs_[e.pair];
  for (int side = 0; side < 2; ++side) {
    const Ref<BoxCollider>& self = side == 0 ? p.a : p.b;
    const Ref<BoxCollider>& other = side == 0 ? p.b : p.a;
    // By index and re-reading everything each time: a handler may add components or destroy
    // either object (which may free it at once outside a frame).
    for (size_t k = 0;; ++k) {
      if (!alive(p.a, p.idA) || !alive(p.b, p.idB)) return;
      const auto& components = self->gameObject().components();
      if (k >= components.size()) break;
      Component& target = *components[k];
      BoxCollider& with = *other.get();
      switch (e.kind) {
        case Kind::Enter:
          if (p.trigger)
            target.onTriggerEnter(with);
          else
            target.onCollisionEnter(with);
          break;
        case Kind::Stay:
          if (p.trigger)
            target.onTriggerStay(with);
          else
            target.onCollisionStay(with);
          break;
        case Kind::Exit:
          if (p.trigger)
            target.onTriggerExit(with);
          else
            target.onCollisionExit(with.gameObject());
          break;
      }
    }
  }
}

bool PhysicsWorld::isTouching(const BoxCollider& a, const BoxCollider& b) const {
  if (a.physics_ != this || b.physics_ != this || &a == &b) return false;
  const uint64_t lo = std::min(a.physicsId_, b.physicsId_), hi = std::max(a.physicsId_, b.physicsId_);
  auto it =
      std::lower_bound(pairs_.begin(), pairs_.end(), lo, [](const Pair& p, uint64_t v) { return p.idA < v; });
  for (; it != pairs_.end() && it->idA == lo; ++it)
    if (it->idB == hi) return true;
  return false;
}

BoxCollider* PhysicsWorld::topmostAt(Vec2 worldPoint) const {
  hits_.clear();
  matrices_.clear();  // read the transforms as they are now
  for (const Entry& e : entries_)
    if (BoxCollider* c = e.collider.get(); c && takesPart(*c) && boxOf(*c).contains(worldPoint))
      hits_.push_back(c);
  if (hits_.size() <= 1) return hits_.empty() ? nullptr : hits_.front();
  // Several under the point: the one drawn last wins.
  BoxCollider* top = nullptr;
  treeOrder_([this, &top](GameObject& o) {
    for (BoxCollider* c : hits_)
      if (&c->gameObject() == &o) top = c;
  });
  return top;
}

}  // namespace engine
