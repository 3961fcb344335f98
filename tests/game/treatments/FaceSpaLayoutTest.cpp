// The face spa's real layout: the template state the operations expect, and the tools bound so
// that the real tool colliders drive each step, the mask in about two seconds of rubbing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/core/GameManager.h"
#include "game/fx/ActionManager.h"
#include "game/treatments/FaceSpaView.h"

using namespace engine;
using game::FaceSpaView;
using game::testing::FRAME;

namespace {

// Loads the authored face spa screen and checks it twice: at rest, as the step operations need to
// find it, and then played through with its own tools. The constructor loads the layout,
// instantiates it and runs one frame; the tests reach its parts through `view`. The play-through
// never calls a step operation itself: it moves a tool's collider onto a target, runs frames and
// reads from `mode()` which step the screen has reached. Its blocks depend on their order, because
// a tool works only once the step before it has handed over the mode.
class FaceSpaLayoutTest : public ::testing::Test {
 protected:
  // Declared ahead of the world, so it is built before it and destroyed after it.
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  game::GameManager* gm = &world->createObject("GameManager").addComponent<game::GameManager>();
  GameObject* screen = nullptr;
  FaceSpaView* view = nullptr;

  FaceSpaLayoutTest() {
    std::vector<std::string> errors;
    auto layout = world->layouts().load("screens/FaceSpa.json", errors);
    // A constructor cannot use the ASSERT macros, which return from the function. The failure is
    // recorded here instead and `view` stays null, which is why both tests check it before
    // touching anything else.
    if (!layout) {
      ADD_FAILURE() << "the layout did not load: " << (errors.empty() ? "" : errors.front());
      return;
    }
    screen = world->instantiate(*layout);
    world->frame(FRAME);
    view = screen->getComponent<FaceSpaView>();
  }
  GameObject& tool(const char* tag) {
    // Hairs and pimples carry the same tags as their tools, so the tag alone does not single out a
    // tool. Only direct children of the screen are searched and the first match wins. A miss fails
    // the test and returns the screen, just to give the reference something to bind to.
    for (size_t i = 0; i < screen->childCount(); ++i)
      if (screen->child(i)->tag() == tag) return *screen->child(i);
    ADD_FAILURE() << "no tool tagged " << tag;
    return *screen;
  }
  // Puts the tool so that its collider's centre is on `where`.
  void holdAt(GameObject& t, Vec3 where) {
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre. The collider may
    // sit off the object's origin: with the object at x 1, the centre at 1.5 and a target at 4,
    // the object goes to 3.5 and the centre lands on 4.
    const auto corners = t.getComponent<BoxCollider>()->worldCorners();
    const Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    const Vec3 p = t.transform().position();
    t.transform().setPosition({where.x + p.x - centre.x, where.y + p.y - centre.y, 0});
  }
  std::string mode() const { return view->step().value_or("(unset)"); }
};

TEST_F(FaceSpaLayoutTest, TheTemplateIsInTheStateTheOperationsExpect) {
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->eyeBrows.size(), 8u);
  for (GameObject* hair : view->eyeBrows) {
    SCOPED_TRACE(hair->name());
    EXPECT_TRUE(hair->activeSelf());
    EXPECT_EQ(hair->tag(), "Tweezer");
    EXPECT_NE(hair->getComponent<BoxCollider>(), nullptr);
    EXPECT_NE(hair->getComponent<game::ActionManager>(), nullptr);
    EXPECT_GE(tween::count(*hair), 1u) << "its running wiggle";
  }
  ASSERT_EQ(view->pimples.size(), 10u);
  ASSERT_EQ(view->pimplesHandPoint.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    GameObject* pimple = view->pimples[i];
    SCOPED_TRACE(pimple->name());
    EXPECT_EQ(pimple->tag(), "PimpleRemover");
    EXPECT_EQ(pimple->getComponent<Image>()->color.a, 1);
    EXPECT_NE(pimple->getComponent<BoxCollider>(), nullptr);
    // Unlike the hairs, which wiggle from the start, a pimple's preset must begin switched off:
    // showing the hand guide is what enables it.
    EXPECT_FALSE(pimple->getComponent<game::ActionManager>()->enabled());
    EXPECT_FALSE(view->pimplesHandPoint[i]->activeSelf());
  }
  EXPECT_EQ(view->mask->color.a, 0);
  EXPECT_EQ(view->scar->color.a, 1);
  EXPECT_NE(view->scar->gameObject().getComponent<game::ActionManager>(), nullptr);
  EXPECT_TRUE(view->blackHead->activeSelf());
  EXPECT_NE(view->blackHead->getComponent<game::ActionManager>(), nullptr);
  EXPECT_FALSE(view->noseStrip->activeSelf());
  EXPECT_FALSE(view->clock->activeSelf());
  // The hand has to hang below the clock in the tree, so that hiding the clock hides it too.
  EXPECT_TRUE(view->secondsHand->isDescendantOf(*view->clock));
  EXPECT_EQ(view->lips->sprite, world->resources().sprite(FaceSpaView::PLAIN_MOUTH));
  EXPECT_FALSE(view->nextButton->activeSelf());
  EXPECT_FALSE(view->handGuide->activeSelf());
  EXPECT_EQ(view->progressBar->fillAmount, 0);
  std::vector<std::string> tags;
  for (Image* t : view->applicatorsList) tags.push_back(t->gameObject().tag());
  EXPECT_EQ(tags, (std::vector<std::string>{"Tweezer", "PimpleRemover", "MaskBrush", "BlackHead"}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(FaceSpaLayoutTest, TheRealToolsDriveEachStepAndTheMaskTakesAboutTwoSecondsOfRubbing) {
  ASSERT_NE(view, nullptr);
  GameObject& tweezers = tool("Tweezer");
  // Scaled before the first `holdAt`, which measures the collider's corners as they stand at that
  // moment.
  tweezers.transform().setLocalScale({1.7f, 1.7f, 1});  // as held
  for (GameObject* hair : view->eyeBrows) {
    holdAt(tweezers, hair->transform().position());
    for (int i = 0; i < 3; ++i) world->frame(0.02f);
  }
  EXPECT_EQ(mode(), "PimpleRemover");
  tweezers.transform().setLocalPosition({0, 100, 0});  // out of the way

  GameObject& remover = tool("PimpleRemover");
  remover.transform().setLocalScale({1.7f, 1.7f, 1});
  for (GameObject* pimple : view->pimples) {
    holdAt(remover, pimple->transform().position());
    for (int i = 0; i < 3; ++i) world->frame(0.02f);
  }
  EXPECT_EQ(mode(), "MaskBrush");
  remover.transform().setLocalPosition({0, 100, 0});

  GameObject& brush = tool("MaskBrush");
  holdAt(brush, view->mask->gameObject().transform().position());
  float rubbed = 0;
  // The limit of 5 s ends the loop if the mode never changes. At 0.02 s a frame, 101 steps come to
  // 2.02 s, inside the tolerance of 1.9 to 2.1 s.
  while (mode() == "MaskBrush" && rubbed < 5) {
    world->frame(0.02f);
    rubbed += 0.02f;
  }
  EXPECT_EQ(mode(), "BlackHead");
  EXPECT_NEAR(rubbed, 2.0f, 0.1f) << "101 physics steps of contact";
  brush.transform().setLocalPosition({0, 100, 0});

  GameObject& strip = tool("BlackHead");
  holdAt(strip, view->blackHead->transform().position());
  world->frame(0.02f);
  world->frame(0.02f);
  // Empty, not "(unset)": after the last step the mode holds an empty text while the strip and the
  // clock are showing.
  EXPECT_EQ(mode(), "");
  EXPECT_TRUE(view->noseStrip->activeSelf());
  EXPECT_TRUE(view->clock->activeSelf());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
