/*
 * Drives tweens through whole frames of a World and compares the transforms with values worked out
 * by hand. A tween is asked for through a free function with a list of named arguments;
 * world.frame then advances it, writes the transform and, at the end, calls the operation named by
 * oncomplete on the components of the target. Most cases share a fixture that holds the world and
 * a log capture, while the calm motion case builds its own worlds. Values on the way are compared
 * with a tolerance, end values mostly exactly.
 */
#include "engine/time/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Sixty of these steps make one second, so after frame f a one-second tween stands at f / 60 of
// its time.
constexpr float DT = 1 / 60.0f;

// Counts its completions; Blink is a timer chain that restarts itself from its own completion.
class TweenProbe : public Component {
 public:
  int done = 0;
  int blinks = 0;
  void Done() { ++done; }
  void Blink() {
    ++blinks;
    // No scale is given, so this is a pure timer of 0.5 s, or 30 frames. It is asked for while the
    // previous timer of the same kind is still completing, so ending the old one must not remove
    // the new one.
    tween::scaleTo(gameObject(), {{"time", 0.5f}, {"oncomplete", "Blink"}});
  }
  // The oncomplete strings in the tests are looked up among the names given here; a name that is
  // not described ends in an error line instead of a call.
  static void describe(Describe<TweenProbe>& d) {
    d.operation("Done", &TweenProbe::Done);
    d.operation("Blink", &TweenProbe::Blink);
  }
};

// Asks for a tween from its first update, in the middle of a frame.
class MidFrameStarter : public Component {
 protected:
  void update() override {
    // A second request would be of the same kind on the same object and would replace the running
    // tween, so the component asks once.
    if (asked_) return;
    asked_ = true;
    tween::scaleTo(gameObject(), {{"x", 2}, {"easetype", "linear"}});
  }

 private:
  bool asked_ = false;
};

class TweenTest : public testing::Test {
 protected:
  // The fixture is built anew for each test while the registry is global, so this name is added
  // again each time.
  TweenTest() { Registry::global().add<TweenProbe>("TweenProbe"); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(DT);
  }
  static float sx(const GameObject& o) { return o.transform().localScale().x; }

  // Declared before the world, so it is constructed first and destroyed last and also captures
  // what the world logs while it is set up and torn down.
  LogCapture log;
  World world;
};

TEST_F(TweenTest, ScaleFollowsTheCurveEachFrameAndLandsExactlyOnFrame60) {
  auto& linear = world.createObject("linear");
  auto& outExpo = world.createObject("outExpo");
  linear.transform().setLocalScale({1, 1, 1});
  tween::scaleTo(linear, {{"scale", Vec3{2, 3, 1}}, {"time", 1}, {"easetype", "linear"}});
  tween::scaleTo(outExpo, {{"x", 3}});  // default time 1 and easeOutExpo; y and z untouched
  // Stops one frame short of the end, because the last frame is held to exact equality. Halfway,
  // at frame 30, the linear x is 1 + 30 / 60 = 1.5.
  for (int f = 1; f <= 59; ++f) {
    world.frame(DT);
    ASSERT_NEAR(sx(linear), 1 + f / 60.0f, 1e-5f) << "frame " << f;
    ASSERT_NEAR(sx(outExpo), 1 + 2 * ease(EaseType::EaseOutExpo, f / 60.0f), 1e-5f) << "frame " << f;
  }
  EXPECT_EQ(tween::count(linear), 1u);
  // Sixty float steps of 1 / 60 need not add up to exactly 1, yet the tween must finish on this
  // frame and neither stop just short nor need a 61st.
  world.frame(DT);
  EXPECT_EQ(linear.transform().localScale(), (Vec3{2, 3, 1}));
  EXPECT_EQ(outExpo.transform().localScale(), (Vec3{3, 1, 1}));
  EXPECT_EQ(tween::count(linear), 0u);
  EXPECT_EQ(world.tweens().activeCount(), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(TweenTest, RequestedMidFrameStartsOnTheNextPass) {
  auto& o = world.createObject("o");
  o.addComponent<MidFrameStarter>();
  world.frame(DT);  // the request happens in this frame's update
  // The tween is counted as soon as it is asked for, though the scale has not moved yet.
  EXPECT_EQ(tween::count(o), 1u);
  EXPECT_EQ(sx(o), 1.0f);
  world.frame(DT);
  EXPECT_NEAR(sx(o), 1 + 1 / 60.0f, 1e-5f);
  // One pass is done, so these 58 bring it to 59 of 60. The frame of the request does not count
  // towards the tween's time.
  run(58);
  EXPECT_LT(sx(o), 2.0f);
  world.frame(DT);
  EXPECT_EQ(sx(o), 2.0f);
}

TEST_F(TweenTest, EveryKindEndsOnItsExactValue) {
  auto& parent = world.createObject("parent");
  parent.transform().setLocalPosition({10, 0, 0});
  auto& mover = world.createObject("mover", &parent);
  auto& localMover = world.createObject("localMover", &parent);
  localMover.transform().setLocalPosition({1.1f, 0, 0});  // 1.1 + (0.35 - 1.1) * 1 is not 0.35 in floats
  auto& spinner = world.createObject("spinner");
  // Starts away from zero to show that the amount is added. The amount is in whole turns: 30 + 0.5
  // * 360 = 210 degrees.
  spinner.transform().setLocalEulerAngles({0, 0, 30});
  auto& shaker = world.createObject("shaker");
  shaker.transform().setLocalPosition({2, 2, 0});
  auto& puncher = world.createObject("puncher");
  puncher.transform().setLocalPosition({0, 1, 0});
  auto& timer = world.createObject("timer");
  timer.transform().setLocalScale({0.5f, 0.5f, 1});

  // The parent stands at x = 10, so world x 15 means a local x of 5. The result goes through the
  // parent's transform, hence the tolerance further down.
  tween::moveTo(mover, {{"position", Vec3{15, 5, 0}}});  // world position
  tween::moveTo(localMover, {{"position", Vec3{0.35f, 4, 0}}, {"islocal", true}});
  tween::rotateBy(spinner, {{"amount", Vec3{0, 0, 0.5f}}});
  tween::shakePosition(shaker, {{"amount", Vec3{1, 0.5f, 0}}, {"easetype", "linear"}});
  tween::punchPosition(puncher, {{"y", 2}});
  tween::scaleTo(timer, {{"time", 1}});  // nothing to reach: a timer

  float punchPeak = 0;
  bool shook = false;
  for (int f = 1; f < 60; ++f) {
    world.frame(DT);
    const Vec3 s = shaker.transform().localPosition();
    // The room left to the shake shrinks evenly to nothing: at frame 30 fade is 0.5, so x stays
    // within 0.5 of its rest at 2 and y within 0.25.
    const float fade = 1 - f / 60.0f;
    ASSERT_LE(std::abs(s.x - 2), 1 * fade + 1e-5f) << "frame " << f;
    ASSERT_LE(std::abs(s.y - 2), 0.5f * fade + 1e-5f) << "frame " << f;
    ASSERT_EQ(s.z, 0.0f);
    // A shaker that never moved would pass the bounds above, so one real displacement is asked for
    // as well.
    shook = shook || s.x != 2;
    // The rest height of 1 is taken off, which leaves the offset. It must come near the full
    // amount of 2 at some frame, while x, which was not given, stays put.
    punchPeak = std::max(punchPeak, puncher.transform().localPosition().y - 1);
    ASSERT_EQ(puncher.transform().localPosition().x, 0.0f);
  }
  EXPECT_TRUE(shook);
  EXPECT_GT(punchPeak, 1.5f);
  EXPECT_EQ(tween::count(timer), 1u);
  world.frame(DT);

  const Vec3 moved = mover.transform().position();
  EXPECT_NEAR(moved.x, 15, 1e-5f);
  EXPECT_NEAR(moved.y, 5, 1e-5f);
  EXPECT_EQ(localMover.transform().localPosition(), (Vec3{0.35f, 4, 0}));
  EXPECT_EQ(spinner.transform().localEulerAngles(), (Vec3{0, 0, 210}));
  // Shake and punch are offsets around the starting place and must leave no remainder behind.
  EXPECT_EQ(shaker.transform().localPosition(), (Vec3{2, 2, 0}));
  EXPECT_EQ(puncher.transform().localPosition(), (Vec3{0, 1, 0}));
  // The scale began at 0.5 and not at the default 1, so a timer that wrote a scale of its own
  // would show.
  EXPECT_EQ(timer.transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(world.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, PingPongAndLoopRepeatAndCompleteOncePerCycle) {
  auto& pp = world.createObject("pp");
  auto& lp = world.createObject("lp");
  auto& ppProbe = pp.addComponent<TweenProbe>();
  auto& lpProbe = lp.addComponent<TweenProbe>();
  tween::scaleTo(pp, {{"x", 2}, {"easetype", "linear"}, {"looptype", "pingPong"}, {"oncomplete", "Done"}});
  tween::scaleTo(lp, {{"x", 2}, {"easetype", "linear"}, {"looptype", "loop"}, {"oncomplete", "Done"}});
  // Expected state at a frame counted from the start. At frame 61 pingPong has turned back to 2 -
  // 1 / 60, while loop has jumped to 1 + 1 / 60; on frame 60 itself both still show the end value
  // 2. Each leg of 60 frames completes once, so frame 600 gives 10 completions, and after an even
  // number of legs pingPong is back at 1.
  struct Sample {
    int frame;
    float pingPong, loop;
    int completions;
  };
  const Sample samples[] = {{30, 1.5f, 1.5f, 0}, {60, 2, 2, 1},  {61, 2 - 1 / 60.0f, 1 + 1 / 60.0f, 1},
                            {90, 1.5f, 1.5f, 1}, {120, 1, 2, 2}, {150, 1.5f, 1.5f, 2},
                            {180, 2, 2, 3},      {600, 1, 2, 10}};
  int frame = 0;
  for (const Sample& s : samples) {
    // The sample frames are absolute, so only the difference is run: from 30 to 60 is another 30
    // frames.
    run(s.frame - frame);
    frame = s.frame;
    EXPECT_NEAR(sx(pp), s.pingPong, 1e-5f) << "frame " << frame;
    EXPECT_NEAR(sx(lp), s.loop, 1e-5f) << "frame " << frame;
    EXPECT_EQ(ppProbe.done, s.completions) << "frame " << frame;
    EXPECT_EQ(lpProbe.done, s.completions) << "frame " << frame;
  }
  // A repeating tween does not leave the list when a cycle completes.
  EXPECT_EQ(tween::count(pp), 1u);
  EXPECT_EQ(tween::count(lp), 1u);
}

TEST_F(TweenTest, CompletionCallsTheTargetOnceAndSurvivesItsSuccessor) {
  auto& blinker = world.createObject("blinker");
  auto& receiver = world.createObject("receiver");
  auto& blink = blinker.addComponent<TweenProbe>();
  auto& second = receiver.addComponent<TweenProbe>();  // both components with the operation are called
  auto& first = receiver.addComponent<TweenProbe>();
  tween::scaleTo(blinker, {{"time", 0.5f}, {"oncomplete", "Blink"}});
  // The blinker's own probe also has a Done, which must stay uncalled, as the named target takes
  // the place of the tween's own object.
  tween::moveTo(blinker, {{"x", 1}, {"oncomplete", "Done"}, {"oncompletetarget", &receiver}});

  run(29);
  EXPECT_EQ(blink.blinks, 0);
  run(1);
  EXPECT_EQ(blink.blinks, 1);
  // The two are the fresh timer and the move, which is halfway through its second.
  EXPECT_EQ(tween::count(blinker), 2u);  // the next blink timer is running, not swept away
  run(30);
  EXPECT_EQ(blink.blinks, 2);
  EXPECT_EQ(first.done, 1);
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(blink.done, 0);
  run(60);
  // 29 + 1 + 30 + 60 = 120 frames have passed, and at 30 frames a blink that makes 4. Any frame
  // lost between one timer and the next would show here.
  EXPECT_EQ(blink.blinks, 4);
  EXPECT_EQ(first.done, 1);

  // 0.1 s is 6 frames. No component has this operation, so completing logs one error that names
  // both the operation and the object.
  tween::scaleTo(receiver, {{"time", 0.1f}, {"oncomplete", "Sparkle"}});
  run(6);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("Sparkle"));
  EXPECT_TRUE(log.contains("receiver"));
}

TEST_F(TweenTest, PauseResumeAndStopReachDescendantsOnlyWhenAsked) {
  auto& root = world.createObject("root");
  auto& child = world.createObject("child", &root);
  auto& grandchild = world.createObject("grandchild", &child);
  auto& other = world.createObject("other");
  for (GameObject* o : {&root, &child, &grandchild, &other})
    tween::scaleTo(*o, {{"x", 2}, {"easetype", "linear"}});

  run(15);
  // Without the second argument the pause holds the root alone: it stays at 1 + 15 / 60 = 1.25
  // while the others go on to 1.5.
  tween::pause(root);
  run(15);
  EXPECT_NEAR(sx(root), 1.25f, 1e-5f);
  EXPECT_NEAR(sx(grandchild), 1.5f, 1e-5f);
  tween::pause(root, true);
  run(15);
  EXPECT_NEAR(sx(child), 1.5f, 1e-5f);
  EXPECT_NEAR(sx(grandchild), 1.5f, 1e-5f);
  EXPECT_NEAR(sx(other), 1.75f, 1e-5f);
  EXPECT_EQ(tween::count(child), 1u);  // paused still counts

  tween::resume(root, true);
  // The root continues from 1.25 to 1.5 and the grandchild from 1.5 to 1.75; the paused time is
  // not caught up.
  run(15);
  EXPECT_NEAR(sx(root), 1.5f, 1e-5f);  // carries on from where it stood
  EXPECT_NEAR(sx(grandchild), 1.75f, 1e-5f);

  tween::stop(child, true);
  // The root has now run 15 + 15 + 30 = 60 frames and is finished, and the stopped grandchild
  // keeps its 1.75.
  run(30);
  EXPECT_EQ(tween::count(child), 0u);
  EXPECT_EQ(tween::count(grandchild), 0u);
  EXPECT_NEAR(sx(grandchild), 1.75f, 1e-5f);  // stays where it was stopped
  EXPECT_NEAR(sx(root), 2.0f, 1e-5f);         // an ancestor is not a descendant
  EXPECT_EQ(sx(other), 2.0f);
}

TEST_F(TweenTest, SameKindReplacesOtherKindsCoexist) {
  auto& o = world.createObject("o");
  auto& probe = o.addComponent<TweenProbe>();
  tween::scaleTo(o, {{"x", 5}, {"oncomplete", "Done"}});
  tween::moveTo(o, {{"x", 3}, {"islocal", true}});
  run(30);
  // Read from the object, as the default ease is not linear and the value after 30 frames is not
  // the middle.
  const float halfway = sx(o);
  // A second scale takes the place of the first, while the move is of another kind and stays,
  // which gives the count of 2.
  tween::scaleTo(o, {{"x", 0.5f}, {"time", 0.5f}, {"easetype", "linear"}});
  EXPECT_EQ(tween::count(o), 2u);
  run(15);
  EXPECT_NEAR(sx(o), halfway + (0.5f - halfway) * 0.5f, 1e-5f);  // from where the first one left it
  run(15);
  EXPECT_EQ(sx(o), 0.5f);
  EXPECT_EQ(probe.done, 0);  // the replaced tween never completes
  run(30);
  EXPECT_EQ(o.transform().localPosition().x, 3.0f);
}

TEST_F(TweenTest, DelayWaitsThenTakesTheValuesOfThatMoment) {
  auto& o = world.createObject("o");
  tween::scaleTo(o, {{"x", 2}, {"time", 0.5f}, {"delay", 0.5f}, {"easetype", "linear"}});
  run(10);
  o.transform().setLocalScale({3, 1, 1});  // changed while waiting
  run(20);
  // 30 frames of delay are over and the tween has written nothing yet, so the value set from
  // outside still stands.
  EXPECT_EQ(sx(o), 3.0f);
  run(15);
  // 15 of the 30 moving frames are done: 3 + (2 - 3) * 0.5 = 2.5. With the start value taken at
  // the request, it would be 1.5.
  EXPECT_NEAR(sx(o), 2.5f, 1e-5f);
  run(14);
  EXPECT_GT(sx(o), 2.0f);
  run(1);
  EXPECT_EQ(sx(o), 2.0f);
  EXPECT_EQ(tween::count(o), 0u);
}

TEST_F(TweenTest, BadArgumentsWarnOnceAndFallBack) {
  auto& o = world.createObject("o");
  tween::scaleTo(
      o, {{"x", 2}, {"aplha", 0.5f}, {"time", "fast"}, {"easetype", "easeInOutSin"}, {"EaseType", 3}});
  EXPECT_EQ(log.count(LogLevel::Warning), 3u);  // time, the ease name, and easetype given as a number
  EXPECT_TRUE(log.contains("easeInOutSin"));
  // An unknown key is passed over without a word, while EaseType is matched to easetype despite
  // its capitals.
  EXPECT_FALSE(log.contains("aplha"));
  run(30);
  // The unusable time falls back to 1 s, so 30 frames are half of it, and the unusable ease falls
  // back to easeOutExpo.
  EXPECT_NEAR(sx(o), 1 + ease(EaseType::EaseOutExpo, 0.5f), 1e-5f);
  run(30);
  EXPECT_EQ(sx(o), 2.0f);
  EXPECT_EQ(log.count(LogLevel::Warning), 3u);
}

TEST_F(TweenTest, DestroyEndsTweensWithoutCompletion) {
  auto& doomed = world.createObject("doomed");
  auto& child = world.createObject("child", &doomed);
  auto& watcher = world.createObject("watcher");
  auto& probe = watcher.addComponent<TweenProbe>();
  tween::scaleTo(doomed, {{"x", 2}, {"oncomplete", "Done"}, {"oncompletetarget", &watcher}});
  tween::moveTo(child, {{"x", 2}, {"oncomplete", "Done"}, {"oncompletetarget", &watcher}});
  run(30);
  world.destroy(doomed);
  // The tweens are gone as soon as destroy returns, without waiting for a frame, and the child's
  // goes with its parent's.
  EXPECT_EQ(world.tweens().activeCount(), 0u);
  run(60);
  // The watcher outlives both objects and could have been called; ending by destruction is not a
  // completion.
  EXPECT_EQ(probe.done, 0);
  EXPECT_EQ(world.tweens().activeCount(), 0u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(TweenTest, InactiveObjectsHoldTheirTweens) {
  auto& parent = world.createObject("parent");
  auto& child = world.createObject("child", &parent);
  tween::scaleTo(child, {{"x", 2}, {"easetype", "linear"}});
  run(30);
  parent.setActive(false);
  // The child itself was not switched off, its parent was. These frames do not count, so 30 before
  // and 30 after make the full 60.
  run(30);
  EXPECT_NEAR(sx(child), 1.5f, 1e-5f);
  parent.setActive(true);
  run(30);
  EXPECT_EQ(sx(child), 2.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Calm motion: nothing swings, shakes, punches or zooms, and what waits on a completion still
// hears it; a move still moves. Turned on, what already swings comes to rest where it set out.
TEST(TweenCalmTest, UnderCalmMotionOnlyMovesMoveAndCompletionsStillCome) {
  // This test does not use the fixture above, so it does its own registering.
  registerEngineComponents();
  Registry::global().add<TweenProbe>("TweenProbe");
  struct Case {
    const char* what;
    std::function<void(GameObject&)> ask;
    // Compared after two frames, and of each vector only x is used.
    Vec3 scaleAfterAFrame, positionAfterAFrame;
    int completions;
  };
  const Case cases[] = {
      {"a pulse",
       [](GameObject& o) {
         // A repeating tween has no end to jump to, so under calm motion the object keeps its
         // scale and nothing completes.
         tween::scaleTo(o, {{"scale", Vec3{2, 2, 1}}, {"time", 0.5f}, {"looptype", "pingPong"}});
       },
       Vec3{1, 1, 1}, Vec3{}, 0},
      {"a zoom",
       [](GameObject& o) {
         // The zoom is at its end value and completed within two frames, where 0.5 s would
         // otherwise take 30.
         tween::scaleTo(o, {{"scale", Vec3{2, 2, 1}}, {"time", 0.5f}, {"oncomplete", "Done"}});
       },
       Vec3{2, 2, 1}, Vec3{}, 1},
      {"a shake",
       [](GameObject& o) {
         tween::shakePosition(o, {{"amount", Vec3{1, 1, 0}}, {"time", 0.5f}, {"oncomplete", "Done"}});
       },
       Vec3{1, 1, 1}, Vec3{}, 1},
      {"a punch",
       [](GameObject& o) {
         tween::punchPosition(o, {{"amount", Vec3{1, 1, 0}}, {"time", 0.5f}, {"oncomplete", "Done"}});
       },
       Vec3{1, 1, 1}, Vec3{}, 1},
      {"a move",
       [](GameObject& o) {
         // A move keeps its own pace: one unit a second gives 2 * DT after two frames.
         tween::moveTo(o, {{"position", Vec3{1, 0, 0}}, {"time", 1.0f}, {"easetype", "linear"}});
       },
       Vec3{1, 1, 1}, Vec3{2 * DT, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.setCalmMotion(true);
    GameObject& o = world.createObject("Title");
    auto& probe = o.addComponent<TweenProbe>();
    c.ask(o);
    world.frame(DT);
    world.frame(DT);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, c.scaleAfterAFrame.x);
    EXPECT_NEAR(o.transform().position().x, c.positionAfterAFrame.x, 1e-5f);
    EXPECT_FLOAT_EQ(o.transform().position().y, 0);
    EXPECT_EQ(probe.done, c.completions);
  }

  {
    World world;
    world.setCalmMotion(true);
    GameObject& o = world.createObject("Eye");
    auto& probe = o.addComponent<TweenProbe>();
    // With no target there is no motion to calm, so the full 30 frames must pass: not done at 20,
    // done by 40.
    tween::scaleTo(o, {{"time", 0.5f}, {"oncomplete", "Done"}});
    for (int i = 0; i < 20; ++i) world.frame(DT);
    EXPECT_EQ(probe.done, 0) << "a timer keeps its time";
    for (int i = 0; i < 20; ++i) world.frame(DT);
    EXPECT_EQ(probe.done, 1);
  }

  World world;
  GameObject& o = world.createObject("Play");
  tween::scaleTo(o, {{"scale", Vec3{2, 2, 1}}, {"time", 1.0f}, {"looptype", "pingPong"}});
  tween::moveTo(o, {{"position", Vec3{4, 0, 0}}, {"time", 2.0f}});
  for (int i = 0; i < 20; ++i) world.frame(DT);
  // The pulse must have visibly left its rest, or being back at 1 would prove nothing.
  ASSERT_GT(o.transform().localScale().x, 1.01f);
  // No frame runs between this call and the checks, so the switch itself puts the scale back and
  // drops the pulse from the count.
  world.setCalmMotion(true);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1) << "back at rest";
  EXPECT_EQ(tween::count(o), 1u) << "the move goes on";
}

}  // namespace
}  // namespace engine
