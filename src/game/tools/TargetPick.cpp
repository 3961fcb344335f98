#include "game/tools/TargetPick.h"

#include <limits>

#include "engine/physics/BoxCollider.h"

namespace game {

namespace {
engine::Vec2 centreOf(const engine::BoxCollider& box) {
  engine::Vec2 sum{0, 0};
  for (const engine::Vec2& corner : box.worldCorners()) sum = sum + corner;
  return sum * 0.25f;
}
// Far above any squared distance on a screen: a box that holds the point always ranks first.
constexpr float OUTSIDE = 1e12f;
}  // namespace

engine::Vec2 workingPoint(const engine::BoxCollider& tool) { return centreOf(tool); }

float pickRank(engine::Vec2 point, const engine::BoxCollider& target) {
  const engine::Vec2 d = centreOf(target) - point;
  const float distance = d.x * d.x + d.y * d.y;
  return target.overlapsPoint(point) ? distance : OUTSIDE + distance;
}

const engine::BoxCollider* targetUnder(const engine::BoxCollider& tool,
                                       const std::vector<const engine::BoxCollider*>& candidates) {
  const engine::Vec2 point = workingPoint(tool);
  const engine::BoxCollider* best = nullptr;
  float bestRank = std::numeric_limits<float>::max();
  for (const engine::BoxCollider* c : candidates) {
    if (!c || !tool.isTouching(*c)) continue;
    const float rank = pickRank(point, *c);
    if (rank < bestRank) {
      best = c;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace game
