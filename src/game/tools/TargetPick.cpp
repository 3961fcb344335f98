/*
 * Narrows several touched boxes down to one by measuring them against a single point, the centre
 * of the tool's own box. The reach variant runs the same pick twice, strictly and then loosely,
 * with the finished targets checked in between. Nothing is kept between calls.
 */
#include "game/tools/TargetPick.h"

#include <limits>

#include "engine/physics/BoxCollider.h"

namespace game {

namespace {
engine::Vec2 centreOf(const engine::BoxCollider& box) {
  engine::Vec2 sum{0, 0};
  for (const engine::Vec2& corner : box.worldCorners()) sum = sum + corner;
  // The mean of the four corners is the centre however the box is turned.
  return sum * 0.25f;
}
}  // namespace

engine::Vec2 workingPoint(const engine::BoxCollider& tool) { return centreOf(tool); }

const engine::BoxCollider* targetUnder(const engine::BoxCollider& tool,
                                       const std::vector<const engine::BoxCollider*>& candidates,
                                       bool pointInside) {
  const engine::Vec2 point = workingPoint(tool);
  const engine::BoxCollider* best = nullptr;
  bool bestHolds = false;
  float bestDistance = std::numeric_limits<float>::max();
  for (const engine::BoxCollider* c : candidates) {
    // Contact comes first: a box that holds the point but is not touched is passed over.
    if (!c || !tool.isTouching(*c)) continue;
    const bool holds = c->overlapsPoint(point);
    if (pointInside && !holds) continue;
    const engine::Vec2 d = centreOf(*c) - point;
    // Left squared, as only the order counts: offsets (3, 4) and (0, 6) compare as 25 and 36.
    const float distance = d.x * d.x + d.y * d.y;
    // A box that holds the point beats any that does not; then the nearer centre.
    if ((holds && !bestHolds) || (holds == bestHolds && distance < bestDistance)) {
      best = c;
      bestHolds = holds;
      bestDistance = distance;
    }
  }
  return best;
}

const engine::BoxCollider* targetWithinReach(const engine::BoxCollider& tool,
                                             const std::vector<const engine::BoxCollider*>& live,
                                             const std::vector<const engine::BoxCollider*>& done) {
  if (const engine::BoxCollider* under = targetUnder(tool, live, true)) return under;
  const engine::Vec2 point = workingPoint(tool);
  for (const engine::BoxCollider* d : done)
    if (d && d->overlapsPoint(point)) return nullptr;
  return targetUnder(tool, live);
}

}  // namespace game
