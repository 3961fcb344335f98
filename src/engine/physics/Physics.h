#pragma once
// engine/physics: box colliders and the fixed step that reports their contacts.
//
// The fixed physics step: finds which box colliders overlap and tells both objects when a
// contact begins, goes on and ends.
//
// Per step, comparing this step's overlapping pairs with the last step's:
//   - a pair with a trigger on either side: onTriggerEnter / onTriggerStay (every step) /
//     onTriggerExit, each with the other collider;
//   - a pair of two solid colliders: onCollisionEnter / onCollisionStay with the other collider,
//     onCollisionExit with the other object.
// Every component of both objects hears it, enabled or not (so a handler can enable itself):
// first the components of the earlier-registered collider's object, then the other's. Ended
// contacts go out first (a handler that tracks "what am I over" sees the old one end before a
// new one starts), then new and continuing ones; within each group, in collider registration
// order. A contact that ends because one side was destroyed gets no exit; one that ends because
// a collider was disabled or its object hidden does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class BoxCollider;
class GameObject;

// A box in world xy as a parallelogram: centre and two half-edge vectors.
struct OrientedBox {
  Vec2 center;
  Vec2 halfU;  // along the box's local x
  Vec2 halfV;  // along the box's local y

  static OrientedBox of(const BoxCollider& c);
  static OrientedBox of(const BoxCollider& c, const Mat4& localToWorld);
  // Collapsed to a line or a point (zero scale, a quarter turn about x or y): touches nothing.
  bool degenerate() const;
  // Separating axis test on both boxes' edge normals; edges that only touch do not overlap.
  bool overlaps(const OrientedBox& o) const;
  bool contains(Vec2 p) const;          // edges included
  std::array<Vec2, 4> corners() const;  // counter-clockwise
};

class PhysicsWorld {
 public:
  // Walks the live objects in tree order (drawing order); all the physics needs of the world.
  using TreeWalk = std::function<void(const std::function<void(GameObject&)>&)>;

  explicit PhysicsWorld(TreeWalk treeOrder);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void add(BoxCollider& c);
  void remove(BoxCollider& c);
  void step();  // one fixed step
  // As of the last step, trigger or solid.
  bool isTouching(const BoxCollider& a, const BoxCollider& b) const;
  // The collider under a world point whose object comes last in tree order (drawn on top);
  // null if none. Only colliders that take part in the step count.
  BoxCollider* topmostAt(Vec2 worldPoint) const;
  size_t contactCount() const { return pairs_.size(); }

 private:
  struct Entry {
    Ref<BoxCollider> collider;
    uint64_t id = 0;
    // Filled at the start of each step.
    const GameObject* object = nullptr;
    bool live = false;
    OrientedBox box;
    Vec2 extent;  // half size of the world-aligned bounds, for a cheap first rejection
  };
  struct Pair {
    uint64_t idA = 0, idB = 0;  // idA < idB: A registered first
    Ref<BoxCollider> a, b;
    bool trigger = false;
  };
  enum class Kind : uint8_t { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    uint32_t pair;  // into lastPairs_ for an exit, pairs_ otherwise
  };

  static bool takesPart(const BoxCollider& c);
  static bool alive(const Ref<BoxCollider>& c, uint64_t id);
  Mat4 worldMatrix(const GameObject& o) const;
  OrientedBox boxOf(const BoxCollider& c) const;
  void findPairs();
  void compare();
  void deliver(const Event& e);

  TreeWalk treeOrder_;
  uint64_t lastId_ = 0;
  bool stepping_ = false;
  std::vector<Entry> entries_;  // registration order, so ids ascend
  std::vector<Pair> pairs_;     // this step's, sorted by (idA, idB)
  std::vector<Pair> lastPairs_;
  std::vector<Event> exits_;
  std::vector<Event> contacts_;  // enters and stays
  // World matrices of the colliders' ancestors for this step, so colliders under one canvas
  // share its chain.
  mutable std::vector<std::pair<const GameObject*, Mat4>> matrices_;
  mutable std::vector<BoxCollider*> hits_;
};

}  // namespace engine
