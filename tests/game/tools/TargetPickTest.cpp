// Which target a tool treats when its collider touches several: boxes laid out in world units on
// a headless world, each case in both orders of the candidates (a rule that leans on the order
// shows there).

#include "game/tools/TargetPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTestWorld.h"

using namespace engine;

namespace {

struct Box {
  const char* name;
  Vec2 centre, size;
};

class TargetPickTest : public ::testing::Test {
 public:
  std::unique_ptr<World> world = game::testing::makeGameWorld();

  BoxCollider& make(const Box& b) {
    GameObject& o = world->createObject(b.name);
    o.transform().setPosition({b.centre.x, b.centre.y, 0});
    auto& box = o.addComponent<BoxCollider>();
    box.size = b.size;
    box.isTrigger = true;
    return box;
  }
  // Physics steps so that the contacts are known.
  void settle() {
    for (int i = 0; i < 3; ++i) world->frame(game::testing::FRAME);
  }
  static std::string nameOf(const BoxCollider* box) { return box ? box->gameObject().name() : "none"; }
};

// The tool's box is 0.4 wide around its working point at the origin.
const Box TOOL{"tool", {0, 0}, {0.4f, 0.4f}};
// A long box that holds the point near its end, its centre far from it.
const Box HOLDS_FAR{"holds, far", {-0.95f, 0}, {2.0f, 0.4f}};
// A small box beside the point: touched, its centre near, the point outside it.
const Box BESIDE_NEAR{"beside, near", {0.25f, 0}, {0.2f, 0.2f}};
const Box BESIDE_FARTHER{"beside, farther", {0, -0.28f}, {0.2f, 0.2f}};
const Box HOLDS_NEAR{"holds, near", {0.05f, 0.05f}, {0.3f, 0.3f}};
const Box OUT_OF_REACH{"out of reach", {3, 0}, {0.2f, 0.2f}};

TEST_F(TargetPickTest, ABoxHoldingTheWorkingPointBeatsANearerOneThenTheNearestCentreWins) {
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    bool pointInside;
    const char* picked;
  };
  const std::vector<Case> cases{
      {"holding beats a nearer centre", {HOLDS_FAR, BESIDE_NEAR}, false, "holds, far"},
      {"of two holding, the nearer centre", {HOLDS_FAR, HOLDS_NEAR}, false, "holds, near"},
      {"of none holding, the nearer centre", {BESIDE_FARTHER, BESIDE_NEAR}, false, "beside, near"},
      {"only holders when asked", {BESIDE_NEAR, BESIDE_FARTHER}, true, "none"},
      {"only holders when asked, one there", {BESIDE_NEAR, HOLDS_FAR}, true, "holds, far"},
      {"untouched boxes are no candidates", {OUT_OF_REACH, BESIDE_FARTHER}, false, "beside, farther"},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
      world = game::testing::makeGameWorld();
      BoxCollider& tool = make(TOOL);
      std::vector<const BoxCollider*> candidates{nullptr};  // null entries are skipped
      for (const Box& b : c.boxes) candidates.push_back(&make(b));
      if (reversed) std::reverse(candidates.begin(), candidates.end());
      settle();
      EXPECT_EQ(nameOf(game::targetUnder(tool, candidates, c.pointInside)), c.picked);
    }
  }
}

// A finger a little off still treats the nearest target it reaches, but not while it rests on
// one that is done: a neighbour is not taken from there.
TEST_F(TargetPickTest, WithinReachTheFingerTakesTheNearestLiveTargetUnlessItRestsOnADoneOne) {
  struct Case {
    const char* name;
    std::vector<Box> live, done;
    const char* picked;
  };
  const std::vector<Case> cases{
      {"a live one under the point", {BESIDE_NEAR, HOLDS_FAR}, {}, "holds, far"},
      {"under the point even beside a done one", {HOLDS_NEAR}, {HOLDS_FAR}, "holds, near"},
      {"resting on a done one, a live one beside", {BESIDE_NEAR}, {HOLDS_FAR}, "none"},
      {"a done one beside, none under the point", {BESIDE_FARTHER}, {BESIDE_NEAR}, "beside, farther"},
      {"off every box, the nearest live", {BESIDE_FARTHER, BESIDE_NEAR}, {}, "beside, near"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = game::testing::makeGameWorld();
    BoxCollider& tool = make(TOOL);
    std::vector<const BoxCollider*> live, done;
    for (const Box& b : c.live) live.push_back(&make(b));
    for (const Box& b : c.done) done.push_back(&make(b));
    settle();
    EXPECT_EQ(nameOf(game::targetWithinReach(tool, live, done)), c.picked);
  }
}

}  // namespace
