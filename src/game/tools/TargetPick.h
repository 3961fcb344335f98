#pragma once
// Which target a tool treats when its collider touches several at once: the one under its
// working point (the centre of its collider, where the held picture does its work). A target
// whose box holds that point wins over any that the collider only grazes; among equals the
// target whose centre lies nearest to the point wins, so overlapping areas share fairly.

#include <vector>

#include "engine/base/Math.h"

namespace engine {
class BoxCollider;
}

namespace game {

// The centre of a collider's box in the world, as it stands now.
engine::Vec2 workingPoint(const engine::BoxCollider& tool);

// Of the candidates that `tool` touches (as of the last physics step), the one it treats: one
// whose box holds the working point, else (unless `pointInside` is asked for) the touched one
// nearest to the point. Null when there is none; null entries are skipped.
const engine::BoxCollider* targetUnder(const engine::BoxCollider& tool,
                                       const std::vector<const engine::BoxCollider*>& candidates,
                                       bool pointInside = false);

// The target a finger a little off still treats, of a step's `live` targets and those it has
// `done`: a live one whose box holds the working point; else none while the point lies on a
// done one (the finger stays on what it finished and takes nothing from its neighbours); else
// the nearest live one the tool touches. Null entries are skipped.
const engine::BoxCollider* targetWithinReach(const engine::BoxCollider& tool,
                                             const std::vector<const engine::BoxCollider*>& live,
                                             const std::vector<const engine::BoxCollider*>& done);

}  // namespace game
