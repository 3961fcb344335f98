// The massage drag on the body spa's real massage hands, driven by held presses as the pointer
// gives them, and the UI drag that leaves an element wherever it is dropped.

#include "game/tools/Drag.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/NavigationManager.h"
#include "game/treatments/BodySpaView.h"

using namespace engine;
using game::BodySpaView;
using game::GameScene;
using game::NavigationManager;
using game::testing::FRAME;

namespace {

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world->loadScene(1));
    world->frame(FRAME);
    NavigationManager* nav = world->service<NavigationManager>();
    ASSERT_TRUE(nav);
    openScreen();
  }

  // A fresh body spa whose oil is poured and whose hands have come down, as the oil step
  // leaves them.
  void openScreen() {
    NavigationManager* nav = world->service<NavigationManager>();
    nav->replaceScene(GameScene::BODYSPA);
    world->frame(FRAME);
    view = nav->runningScene()->getComponent<BodySpaView>();
    ASSERT_TRUE(view);
    hands = view->massageHands;
    ASSERT_TRUE(hands && hands->getComponent<game::Drag>() && hands->getComponent<BoxCollider>());
    view->oil->gameObject().transform().setLocalScale({1, 1, 1});
    hands->transform().setPosition(view->massageHandsEndPoint->transform().position());
    view->swipe->gameObject().setActive(true);
    log.clear();
  }

  Vec2 screenOf(Vec3 worldPoint) const {
    const Vec3 s = world->mainCameraView().worldToScreen(worldPoint);
    return {s.x, s.y};
  }
  Vec2 handsOnScreen() const { return screenOf(hands->transform().position()); }
  // The press frame itself is not a held one; each later frame of the press is.
  void press(Vec2 at) {
    world->input().pushPointerDown(at);
    world->frame(FRAME);
  }
  // With the pointer down each pass is one held frame, so hold(3) after press is worth 3 x 0.004 =
  // 0.012 of the bar.
  void hold(int frames) {
    for (int i = 0; i < frames; ++i) world->frame(FRAME);
  }
  float fill() const { return view->progressBar->fillAmount; }
  // The end is three changes together. A false result means at least one is missing, not that none
  // has happened.
  bool finished() const {
    return !hands->activeSelf() && !view->progressBarGO->activeSelf() && view->nextButton->activeSelf();
  }

  // Declared before the world, so it is built first and destroyed last and listens for the world's
  // whole life.
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  BodySpaView* view = nullptr;
  GameObject* hands = nullptr;
};

TEST_F(DragTest, HoldingStillFillsTheBarIn250FramesAndTheLastHidesTheHandsAndShowsNext) {
  press(handsOnScreen());
  // Both expected values grow by the same repeated float steps as the screen's, because the
  // comparisons are exact and a single product such as 249 * 0.004f may round differently.
  float expected = 0;
  float oil = 1;
  for (int frame = 1; frame <= 249; ++frame) {
    hold(1);
    expected += 0.004f;
    oil -= 0.004f;
    ASSERT_EQ(fill(), expected) << "frame " << frame;
    ASSERT_FALSE(finished()) << "frame " << frame;
  }
  EXPECT_NEAR(fill(), 0.996f, 1e-4);
  EXPECT_EQ(view->oil->color.a, oil);
  EXPECT_FALSE(view->swipe->gameObject().activeSelf()) << "the swipe hint went with the first rub";
  // The 250th step takes the bar from about 0.996 to exactly 1 and the oil to exactly 0, with no
  // rounding remainder left in either.
  hold(1);
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(view->oil->color, (Color{1, 1, 1, 0}));
  EXPECT_TRUE(finished());
  EXPECT_FALSE(view->heartParticle->isPlaying()) << "the massage ends without hearts";
  // The pointer is still down here, so these frames show that hidden hands neither move the bar
  // nor log errors.
  hold(10);
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(DragTest, AHeldFrameFinishesOrDoesNothingByTheBarsValue) {
  struct Case {
    const char* name;
    float fill;
    bool finishes;
  };
  // 0.997 + 0.004 = 1.001 passes the end, so that frame finishes with the bar stopped at 1. A bar
  // already at 1 takes no step and does not finish, so the end belongs to the frame that reaches
  // 1.
  const std::vector<Case> cases{{"one step short", 0.997f, true}, {"exactly full", 1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openScreen();
    view->progressBar->fillAmount = c.fill;
    view->oil->color = {1, 1, 1, 0.5f};
    const Vec3 at = hands->transform().position();
    press(handsOnScreen());
    // Without this move, unmoved hands in the full bar case would prove nothing.
    world->input().pushPointerMove(handsOnScreen() + Vec2{0, 80});
    hold(1);
    EXPECT_EQ(finished(), c.finishes);
    EXPECT_EQ(fill(), 1);
    EXPECT_EQ(view->oil->color.a, c.finishes ? 0.0f : 0.5f);
    if (!c.finishes) {
      EXPECT_EQ(hands->transform().position(), at) << "a full bar leaves the hands where they are";
      EXPECT_TRUE(view->swipe->gameObject().activeSelf());
    }
    // The pointer goes up before the next round, which needs a new press of its own.
    world->input().pushPointerUp(handsOnScreen());
    hold(1);
  }
}

TEST_F(DragTest, TheHandsFollowThePointersHeightOnlyAndTheFirstRubMakesTheOilPureWhite) {
  // One rub takes the alpha from 0.8 to 0.796, while red, green and blue jump to 1 at once.
  view->oil->color = {0.9f, 0.6f, 0.2f, 0.8f};
  const Vec3 start = hands->transform().position();
  press(handsOnScreen());
  hold(1);  // still: the hands stay where they are
  EXPECT_EQ(view->oil->color, (Color{1, 1, 1, 0.8f - 0.004f}));
  EXPECT_FLOAT_EQ(hands->transform().position().y, start.y);
  const Vec2 from = handsOnScreen();
  const std::vector<Vec2> moves{{-200, 0}, {+300, 60}, {-50, -140}, {400, 10}};
  // Each move counts from the same starting point, not from the one before: the third puts the
  // pointer 140 below the start, not 80.
  for (Vec2 m : moves) {
    const Vec2 pointer = from + m;
    world->input().pushPointerMove(pointer);
    hold(1);
    const float pointerY = world->mainCameraView().screenToWorld({pointer.x, pointer.y, 0}).y;
    EXPECT_EQ(hands->transform().position().x, start.x) << "sideways moves leave x";
    EXPECT_FLOAT_EQ(hands->transform().position().y, pointerY);
    EXPECT_EQ(hands->transform().position().z, start.z);
  }
}

TEST_F(DragTest, OutsideABodySpaTheHandsDoNothing) {
  GameObject& canvas = world->createObject("Elsewhere");
  canvas.addComponent<Canvas>();
  GameObject& other = world->createObject("Hands", &canvas);
  other.transform().setLocalPosition({-500, -300, 0});
  other.addComponent<BoxCollider>().size = {120, 120};
  other.addComponent<game::Drag>();
  // The screen's own hands are switched off so that they cannot answer the press; the pair under
  // test hangs from a canvas with no BodySpaView.
  hands->setActive(false);
  const Vec3 at = other.transform().position();
  const float before = fill();
  press(screenOf(at));
  world->input().pushPointerMove(screenOf(at) + Vec2{0, 100});
  // On a body spa 20 held frames would be worth 0.08 of the bar.
  hold(20);
  EXPECT_EQ(other.transform().position(), at);
  EXPECT_TRUE(other.activeSelf());
  EXPECT_EQ(fill(), before);
  EXPECT_FALSE(view->nextButton->activeSelf());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The rubbing plays the oil's gliding loop, which every way of ending the hold stops.
TEST_F(DragTest, TheRubbingSoundPlaysWhileTheHandsRubAndStopsHoweverTheHoldEnds) {
  enum class End { LetGo, BarFull, ScreenLeft, Popup };
  GameObject& popup = world->createObject("Popup");  // an advert over the hands: no release comes
  for (const End end : {End::LetGo, End::BarFull, End::ScreenLeft, End::Popup}) {
    SCOPED_TRACE(end == End::LetGo     ? "let go"
                 : end == End::BarFull ? "bar full"
                 : end == End::Popup   ? "a popup over the hands"
                                       : "screen left");
    openScreen();
    engine::AudioSource* rubbing = world->service<game::SoundManager>()->oilSound;
    ASSERT_TRUE(rubbing);
    const Vec2 at = handsOnScreen();  // the hands are gone once the screen is left
    press(at);
    EXPECT_FALSE(rubbing->isPlaying()) << "pressing alone does nothing";
    hold(3);
    EXPECT_TRUE(rubbing->isPlaying());
    if (end == End::LetGo) world->input().pushPointerUp(at);
    if (end == End::BarFull) view->progressBar->fillAmount = 0.999f;
    if (end == End::ScreenLeft) world->service<NavigationManager>()->replaceScene(GameScene::CHARACTER);
    if (end == End::Popup) world->setModal(popup, true, nullptr);
    // A lifted finger rubs on for a tap's while, then the sound stops.
    hold(end == End::LetGo ? int(game::Drag::TAP_RUBS_FOR * 60) + 2 : 2);
    EXPECT_FALSE(rubbing->isPlaying());
    world->setModal(popup, false, nullptr);
    world->input().pushPointerUp(at);
    hold(1);
  }
}

TEST_F(DragTest, AScreenWithoutItsOilIsOneErrorHoweverLongTheHandsAreHeld) {
  // The reference is taken away after the screen has started, so the held frames meet it missing.
  // They neither repeat the error nor fill the bar.
  view->oil = nullptr;
  press(handsOnScreen());
  hold(30);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(fill(), 0);
  EXPECT_TRUE(hands->activeSelf());
}

// A child who cannot hold the hands presses or taps the oiled back: once the oil is on, each
// frame of a press there rubs as a held frame of the hands does, and a lifted finger rubs on for
// a moment; the hands come to the finger's height. Before the oil, or off the back, nothing.
TEST_F(DragTest, PressesAndTapsOnTheOiledBackRubOnceTheMassageIsOn) {
  struct Case {
    const char* name;
    bool massageOn;
    Vec3 offset;     // from the hands' middle, in world units
    int heldFrames;  // frames the press is held after its own
    float least, most;
  };
  // The hands are 170 reference pixels tall (2.36 world units): 1.6 below them is the back's
  // lower part, 4 to the side is beside the body.
  const float tap = (1 + 1 + game::Drag::TAP_RUBS_FOR * 60) * game::Drag::RUB_STEP;
  const std::vector<Case> cases{
      {"a tap on the back below the hands", true, {0, -1.6f, 0}, 0, tap * 0.8f, tap * 1.2f},
      {"a press held there for a second", true, {0, -1.6f, 0}, 60, 0.3f, 0.35f},
      {"a tap above the hands", true, {0, 1.6f, 0}, 0, tap * 0.8f, tap * 1.2f},
      {"before the oil is on", false, {0, -1.6f, 0}, 60, 0, 0},
      {"beside the body", true, {4, 0, 0}, 60, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openScreen();
    if (c.massageOn)
      view->setStep("");
    else
      view->oil->gameObject().transform().setLocalScale({0, 0, 1});
    const Vec2 at = screenOf(hands->transform().position() + c.offset);
    press(at);
    hold(c.heldFrames);
    world->input().pushPointerUp(at);
    hold(60);
    EXPECT_GE(fill(), c.least);
    EXPECT_LE(fill(), c.most);
    if (c.least > 0) {
      const float fingerY = world->mainCameraView().screenToWorld({at.x, at.y, 0}).y;
      EXPECT_NEAR(hands->transform().position().y, fingerY, 1e-3f) << "the hands come to the finger's height";
    }
  }
}

}  // namespace
