// The face spa screen on a headless world: the four steps with their exact counts and bar
// values, the mask's fade, the nose strip's wait, the mouth, the clock and the hand guide.

#include "game/treatments/FaceSpaView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/fx/ActionManager.h"

using namespace engine;
using game::FaceSpaView;
using game::GameManager;
using game::testing::FRAME;
using game::testing::run;

namespace {

// Builds the face spa screen by hand, in a world whose time of day the tests set, and calls the
// step operations directly instead of waiting for tools to collide. The constructor fills in the
// view's fields while the root is inactive, then activates it and runs the frame in which the
// screen starts. A typical test puts the one shared collider on a target with `toolAt`, passes it
// to an operation and reads the outcome from the mode, the bar, the alphas and the mouth.
// `setStep` jumps to a step without playing the earlier ones, and `run` plays out the timed
// effects.
class FaceSpaViewTest : public ::testing::Test {
 public:
  LogCapture log;
  FixedTimeOfDay clockTime;  // what the screen's clock reads
  // `makeWorld` runs as this member is initialised and hands out the address of `clockTime`, so
  // `clockTime` must stay declared above it. That order also keeps the clock alive until the world
  // is gone.
  std::unique_ptr<World> world = makeWorld();
  GameManager* gm = nullptr;
  FaceSpaView* view = nullptr;
  BoxCollider* tool = nullptr;  // the tweezers' or pimple remover's collider
  Image* noseTool = nullptr;

  std::unique_ptr<World> makeWorld() {
    game::registerGameComponents();
    WorldConfig config;
    config.assetRoot = game::testing::ASSETS;
    Services services;
    // The world gets a pointer, not a copy, so a test changes the time by assigning to
    // `clockTime.value`.
    services.timeOfDay = &clockTime;
    return std::make_unique<World>(config, services);
  }

  FaceSpaViewTest() {
    gm = &world->createObject("GameManager").addComponent<GameManager>();
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    auto& sound = soundObject.addComponent<game::SoundManager>();
    sound.niceVoice = world->resources().clip("Voices/{language}/NiceVoice");

    GameObject& root = world->createObject("FaceSpa");
    root.setActive(false);  // fields first, then the start, as a layout builds it
    view = &root.addComponent<FaceSpaView>();
    auto picture = [&](const std::string& name, float alpha, GameObject* parent = nullptr) {
      Image& image = world->createObject(name, parent ? parent : &root).addComponent<Image>();
      image.color = Color::white(alpha);
      return &image;
    };
    auto area = [&](GameObject& o, Vec3 where) {
      o.transform().setPosition(where);
      // The boxes are 0.4 wide and 1 unit apart, the tool 0.2 wide. Centred on hair 3 the tool
      // spans 2.9 to 3.1 and hair 4 begins at 3.8, so it touches one target at a time unless a
      // test moves one.
      o.addComponent<BoxCollider>().size = {0.4f, 0.4f};
    };
    // Hairs in a row 1 unit apart, each tilting as its running wiggle; pimples in a lower row.
    for (int i = 0; i < FaceSpaView::HAIRS; ++i) {
      GameObject& hair = picture("Hair" + std::to_string(i), 1)->gameObject();
      area(hair, {float(i), 3, 0});
      hair.addComponent<game::ActionManager>().actionType = game::KelvoActionType::ROTATE;
      view->eyeBrows.push_back(&hair);
    }
    for (int i = 0; i < FaceSpaView::PIMPLES; ++i) {
      GameObject& pimple = picture("Pimple" + std::to_string(i), 1)->gameObject();
      area(pimple, {float(i), -3, 0});
      auto& preset = pimple.addComponent<game::ActionManager>();
      preset.actionType = game::KelvoActionType::PUNCH;
      preset.setEnabled(false);
      view->pimples.push_back(&pimple);
      GameObject& marker = world->createObject("Mark" + std::to_string(i), &root);
      marker.setActive(false);
      view->pimplesHandPoint.push_back(&marker);
    }
    view->mask = picture("Mask", 0);
    view->scar = picture("Scar", 1);
    view->scar->gameObject().addComponent<game::ActionManager>().setEnabled(false);
    view->blackHead = &world->createObject("BlackHead", &root);
    view->blackHead->addComponent<game::ActionManager>().setEnabled(false);
    view->noseStrip = &world->createObject("NoseStrip", &root);
    view->noseStrip->setActive(false);
    view->clock = &world->createObject("Clock", &root);
    view->clock->setActive(false);
    view->secondsHand = &world->createObject("Hand", view->clock);
    view->lips = picture("Lips", 1);
    view->lips->sprite = world->resources().sprite(FaceSpaView::PLAIN_MOUTH);
    view->progressBarGO = &world->createObject("Bar", &root);
    view->progressBar = picture("Fill", 1, view->progressBarGO);
    view->progressBar->fillAmount = 0;
    view->handGuide = &world->createObject("HandGuide", &root);
    view->handGuide->setActive(false);
    view->nextButton = &world->createObject("Next", &root);
    view->nextButton->setActive(false);
    view->heartParticle = &world->createObject("Hearts", &root).addComponent<ParticleSystem>();
    view->eyeBrowFacePos = &world->createObject("BrowPos", &root);
    // The brow and nose points get places of their own, so the guide test can tell which of them
    // the hand was put on.
    view->eyeBrowFacePos->transform().setPosition({2, 3.5f, 0});
    view->maskFacePos = &world->createObject("MaskPos", &root);
    view->blackHeadFacePos = &world->createObject("NosePos", &root);
    view->blackHeadFacePos->transform().setPosition({-1, 0.5f, 0});
    for (const char* mode : {"Tweezer", "PimpleRemover", "MaskBrush", "BlackHead"}) {
      GameObject& t = world->createObject(std::string(mode) + "Tool", &root);
      t.setTag(mode);
      t.transform().setLocalPosition({5, 0, 0});
      // Each tool carries a looping tween from the start, held paused. The nose strip test expects
      // the last tool's tween count to drop to zero, which proves something only because there was
      // a tween to remove.
      tween::punchPosition(t, {{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 1.0f}, {"looptype", "loop"}});
      tween::pause(t);
      view->applicatorsList.push_back(&t.addComponent<Image>());
    }
    noseTool = view->applicatorsList[3];
    GameObject& toolObject = world->createObject("Tool");
    tool = &toolObject.addComponent<BoxCollider>();
    tool->size = {0.2f, 0.2f};
    tool->isTrigger = true;
    // Parked clear of the hairs at y 3 and the pimples at y -3, so nothing is touched before a
    // test calls `toolAt`.
    toolObject.transform().setPosition({-10, -10, 0});
    root.setActive(true);
    world->frame(FRAME);  // the screen starts
  }

  void toolAt(Vec3 where) {
    tool->gameObject().transform().setPosition(where);
    run(*world, 0.05f);  // a physics step sees the new overlaps
  }
  void release() {
    // The press and the release get a frame each. Afterwards the tool that belongs to the current
    // mode is the current applicator.
    world->input().pushPointerDown({100, 100});
    world->frame(FRAME);
    world->input().pushPointerUp({100, 100});
    world->frame(FRAME);
  }
  std::string mode() const { return view->step().value_or("(unset)"); }
  float fill() const { return view->progressBar->fillAmount; }
  float alpha(const Image* image) const { return image->color.a; }
  Image* pimple(int i) const { return view->pimples[size_t(i)]->getComponent<Image>(); }
  bool smiles() const { return view->lips->sprite == world->resources().sprite(FaceSpaView::SMILE_SPRITE); }
  bool plainMouth() const {
    return view->lips->sprite == world->resources().sprite(FaceSpaView::PLAIN_MOUTH);
  }
  // Silences the hearts, so that a later `isPlaying()` can only come from what the test does next.
  void resetHearts() {
    view->heartParticle->stop();
    view->heartParticle->clear();
  }
  // Relies on the screen still being in the tweezer step it starts in, whereas `popAll` sets its
  // own step and so works on a fresh fixture.
  void pluckAll() {
    for (int i = 0; i < FaceSpaView::HAIRS; ++i) {
      toolAt({float(i), 3, 0});
      view->onTweezerMode(tool);
    }
  }
  void popAll() {
    view->setStep("PimpleRemover");
    for (int i = 0; i < FaceSpaView::PIMPLES; ++i) {
      toolAt({float(i), -3, 0});
      view->onPimpleRemoverMode(tool);
    }
  }
  // Frame by frame until the fade's first tick, at most `seconds`.
  void untilTheMaskFades(float seconds) {
    // Stops at the first frame in which the alpha is no longer exactly 1, so the caller can check
    // the size of that first tick. The time limit ends the loop if the fade never begins.
    for (float t = 0; t < seconds && alpha(view->mask) == 1; t += FRAME) world->frame(FRAME);
  }
};

TEST_F(FaceSpaViewTest, TheScreenStartsWithTheTweezers) { EXPECT_EQ(mode(), "Tweezer"); }

TEST_F(FaceSpaViewTest, EightHairsFillTheBarInTenthsAndTheEighthCompletesTheStep) {
  float expected = 0;
  for (int i = 0; i < FaceSpaView::HAIRS; ++i) {
    SCOPED_TRACE("hair " + std::to_string(i));
    toolAt({float(i), 3, 0});
    resetHearts();
    view->onTweezerMode(tool);
    EXPECT_FALSE(view->eyeBrows[size_t(i)]->activeSelf());
    if (i < FaceSpaView::HAIRS - 1) {
      // Added up a tenth at a time because the bar is compared exactly. Seven single-precision
      // additions of 0.1 need not give the literal 0.7, hence the tolerance in the check after the
      // loop.
      expected += 0.1f;
      EXPECT_EQ(fill(), expected);
      EXPECT_EQ(mode(), "Tweezer");
      EXPECT_FALSE(view->heartParticle->isPlaying());
      view->onTweezerMode(tool);  // the same spot again: that hair is gone, nothing more
      EXPECT_EQ(fill(), expected);
    }
  }
  EXPECT_NEAR(expected, 0.7f, 1e-6f);
  // The last hair does not add a tenth: the bar goes from 0.7 straight to 1.
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(mode(), "PimpleRemover");
  EXPECT_TRUE(view->heartParticle->isPlaying());
  EXPECT_TRUE(smiles());
  // Swapping the sprite must also resize the picture; otherwise the smile would be stretched to
  // the size of the mouth it replaced.
  EXPECT_FLOAT_EQ(view->lips->gameObject().transform().size().x, view->lips->naturalSize().x);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(FaceSpaViewTest, ATweezerOverTwoHairsPlucksTheLowerEntryAndStopsItsWiggleWhereItStarted) {
  GameObject& second = *view->eyeBrows[2];
  second.transform().setPosition({5, 3, 0});  // under hair 5
  run(*world, 0.3f);                          // both tilting
  // Guards the checks below: if the hair had not tilted by now, finding it upright after the pluck
  // would prove nothing.
  ASSERT_NE(second.transform().localEulerAngles().z, 0);
  toolAt({5, 3, 0});
  view->onTweezerMode(tool);
  EXPECT_FALSE(second.activeSelf()) << "entry 2 comes before entry 5";
  EXPECT_TRUE(view->eyeBrows[5]->activeSelf());
  EXPECT_FLOAT_EQ(fill(), 0.1f);
  EXPECT_EQ(tween::count(second), 0u);
  // Stopping the wiggle must also put the hair back in its starting pose, not leave it at the
  // angle it had reached.
  EXPECT_EQ(second.transform().localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_EQ(second.transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(second.getComponent<game::ActionManager>()->enabled());
  EXPECT_EQ(tween::count(*view->eyeBrows[5]), 1u) << "the other hair keeps wiggling";
}

TEST_F(FaceSpaViewTest, TenPimplesFillTheBarAndAFaintOneVanishesWithoutAdding) {
  view->setStep("PimpleRemover");
  // Both are faint but still visible. They must vanish like the rest without moving the bar, yet
  // still count towards the ten that complete the step.
  pimple(3)->color = Color::white(0.2f);
  pimple(7)->color = Color::white(0.15f);
  float expected = 0;
  for (int i = 0; i < FaceSpaView::PIMPLES; ++i) {
    SCOPED_TRACE("pimple " + std::to_string(i));
    toolAt({float(i), -3, 0});
    view->onPimpleRemoverMode(tool);
    EXPECT_EQ(alpha(pimple(i)), 0) << "gone at its first touch";
    if (i == FaceSpaView::PIMPLES - 1) break;
    // Seven of the first nine pimples add a tenth, so the bar stands near 0.7 before the tenth one
    // sets it to 1. Completion therefore cannot depend on the bar having filled up by tenths.
    if (i != 3 && i != 7) expected += 0.1f;
    EXPECT_EQ(fill(), expected);
    EXPECT_TRUE(plainMouth());
    view->onPimpleRemoverMode(tool);  // a pimple already gone changes nothing
    EXPECT_EQ(fill(), expected);
    EXPECT_EQ(mode(), "PimpleRemover");
  }
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(mode(), "MaskBrush");
  EXPECT_TRUE(smiles());
}

// A tool that rests on its area after its step is done completes the step once: the calls that
// follow change nothing, however many they are.
TEST_F(FaceSpaViewTest, CallsAfterAStepIsDoneChangeNothing) {
  // `finish` plays a step to its end through the fixture and leaves the tool on the last target;
  // `again` is the operation that is then repeated there.
  struct Case {
    const char* name;
    void (FaceSpaViewTest::*finish)();
    void (FaceSpaView::*again)(BoxCollider*);
    const char* nextMode;
  };
  for (const Case& c :
       {Case{"hairs", &FaceSpaViewTest::pluckAll, &FaceSpaView::onTweezerMode, "PimpleRemover"},
        Case{"pimples", &FaceSpaViewTest::popAll, &FaceSpaView::onPimpleRemoverMode, "MaskBrush"}}) {
    SCOPED_TRACE(c.name);
    (this->*c.finish)();
    ASSERT_EQ(mode(), c.nextMode);
    // No mouth, a half-full bar and silent hearts are a state that finishing a step does not leave
    // behind, so a late call that completed the step again would show in one of them.
    view->lips->sprite = nullptr;
    view->progressBar->fillAmount = 0.5f;
    resetHearts();
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    for (int call = 0; call < 50; ++call) (screen->*c.again)(tool);
    EXPECT_EQ(mode(), c.nextMode);
    EXPECT_EQ(fill(), 0.5f);
    EXPECT_FALSE(view->heartParticle->isPlaying());
    EXPECT_EQ(view->lips->sprite, nullptr) << "the mouth is left as it is";
  }
}

TEST_F(FaceSpaViewTest, TheMaskTakes101CallsThenFadesWithTheMarksAndIsNotPaintedAgain) {
  view->setStep("MaskBrush");
  // Bar and mask rise together, and after 100 calls the step must still be open. The 101st brings
  // both to exactly 1 and moves the mode on.
  for (int call = 1; call <= 100; ++call) {
    view->onMaskMode();
    ASSERT_EQ(mode(), "MaskBrush") << "completed early, at call " << call;
    ASSERT_EQ(fill(), alpha(view->mask)) << "call " << call;
  }
  resetHearts();
  view->onMaskMode();
  EXPECT_EQ(alpha(view->mask), 1);
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(mode(), "BlackHead");
  EXPECT_FALSE(view->heartParticle->isPlaying()) << "the hearts come at the end of the fade";
  // A value the full mask would not give the bar, so a call that still wrote to it would be
  // noticed.
  view->progressBar->fillAmount = 0.3f;
  view->onMaskMode();  // full: nothing
  EXPECT_EQ(fill(), 0.3f);

  // Stops just short of the one-second rest. The fade must then begin within the next 0.2 s, and
  // its first tick takes a hundredth off the mask and the scar alike.
  run(*world, 0.95f);
  EXPECT_EQ(alpha(view->mask), 1) << "resting on the face for a second";
  EXPECT_EQ(alpha(view->scar), 1);
  untilTheMaskFades(0.2f);
  EXPECT_EQ(alpha(view->mask), 0.99f);
  EXPECT_EQ(alpha(view->scar), 0.99f);
  run(*world, 1.8f);
  // Compared with a small bound instead of 0, because a fade made of float steps can end on a tiny
  // remainder.
  EXPECT_LT(alpha(view->mask), 1e-5f);
  EXPECT_EQ(alpha(view->scar), alpha(view->mask));
  EXPECT_TRUE(view->heartParticle->isPlaying());

  // The brush still resting on the face after the fade paints nothing more.
  for (int call = 0; call < 200; ++call) view->onMaskMode();
  // Two hundred calls are nearly twice the 101 that fill the mask, so painting that had started
  // over would show in the alpha.
  EXPECT_EQ(mode(), "BlackHead");
  EXPECT_LT(alpha(view->mask), 1e-5f);
}

TEST_F(FaceSpaViewTest, TheNoseStripWorksFiveAndAHalfSecondsWithThePlainMouth) {
  view->setStep("BlackHead");
  release();  // the nose strip becomes the current tool and wiggles
  ASSERT_EQ(view->currentApplicator(), noseTool);
  // Starts from the smile, so that the plain mouth seen next must have been set by the call.
  view->lips->sprite = world->resources().sprite(FaceSpaView::SMILE_SPRITE);
  view->onNoseStripMode();
  EXPECT_TRUE(plainMouth());
  EXPECT_TRUE(view->noseStrip->activeSelf());
  EXPECT_TRUE(view->clock->activeSelf());
  EXPECT_EQ(fill(), 1);
  EXPECT_EQ(mode(), "");
  EXPECT_EQ(tween::count(noseTool->gameObject()), 0u) << "the last tool wiggles no more";

  run(*world, 2.0f);
  // The second touch comes 2 s into the wait. It must neither set the mouth again nor restart the
  // wait, or the clock would still be showing when the checks at 5.55 s expect it gone.
  view->lips->sprite = nullptr;
  view->onNoseStripMode();  // touched again while the strip works: the step is done
  EXPECT_EQ(view->lips->sprite, nullptr);
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf()) << "the mode is the empty text";

  run(*world, 3.4f);
  EXPECT_TRUE(view->clock->activeSelf()) << "5.4 s in";
  EXPECT_FALSE(view->nextButton->activeSelf());
  // Cleared just before the wait ends, so the hearts found after the peel belong to the ending and
  // not to the moment the strip was put on.
  resetHearts();
  const float stripY = view->noseStrip->transform().position().y;
  // Reaches 5.55 s, just past the five and a half. The clock and the black heads are gone by then,
  // while the strip is still visible and already moving up.
  run(*world, 0.15f);
  EXPECT_FALSE(view->clock->activeSelf());
  EXPECT_FALSE(view->blackHead->activeSelf());
  // The strip peels off, up and away, then is gone.
  EXPECT_TRUE(view->noseStrip->activeSelf());
  EXPECT_GT(view->noseStrip->transform().position().y, stripY);
  run(*world, FaceSpaView::STRIP_PEEL_TIME);
  EXPECT_FALSE(view->noseStrip->activeSelf());
  EXPECT_FALSE(view->progressBarGO->activeSelf());
  EXPECT_TRUE(view->nextButton->activeSelf());
  EXPECT_TRUE(view->heartParticle->isPlaying());
  EXPECT_TRUE(smiles());
  // Longer than the strip's whole wait, so any leftover timer that brought the black heads back
  // would have fired.
  run(*world, 6.0f);
  EXPECT_FALSE(view->blackHead->activeSelf()) << "the black heads stay gone";
}

TEST_F(FaceSpaViewTest, TheSecondsHandTurnsFromTheClockOnlyWhileTheClockShows) {
  struct Case {
    TimeOfDay time;
    float degrees;  // t x 5 x -6 in single precision
  };
  // The time counts in seconds since midnight: 10:10:00.25 is 36000 + 600 + 0.25 = 36600.25, which
  // gives -1098007.5 degrees. The angle is expected unwrapped, so twelve seconds read as -360 and
  // not as 0.
  const Case cases[] = {
      {{0, 0, 0, 0}, 0.0f},
      {{0, 0, 1, 0}, -30.0f},
      {{0, 0, 0, 0.5}, -15.0f},
      {{0, 0, 12, 0}, -360.0f},                       // one turn every 12 s
      {{10, 10, 0, 0.25}, 36600.25f * 5.0f * -6.0f},  // the fraction counts
  };
  view->clock->setActive(false);
  // One second would turn the hand to -30 degrees, so an angle of 0 shows that it was not updated
  // while the clock was hidden.
  clockTime.value = {0, 0, 1, 0};
  world->frame(FRAME);
  EXPECT_EQ(view->secondsHand->transform().localEulerAngles().z, 0) << "hidden clock: the hand rests";
  view->clock->setActive(true);
  for (const Case& c : cases) {
    clockTime.value = c.time;
    world->frame(FRAME);
    const Vec3 e = view->secondsHand->transform().localEulerAngles();
    EXPECT_EQ(e.z, c.degrees) << c.time.second << " s + " << c.time.fraction;
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
  }
}

TEST_F(FaceSpaViewTest, TheHandGuideShowsForEachUntouchedStepOnly) {
  // Tweezers: all hairs still there.
  view->showHandGuide();
  EXPECT_TRUE(view->handGuide->activeSelf());
  EXPECT_EQ(view->handGuide->transform().position(), view->eyeBrowFacePos->transform().position());
  run(*world, 1.9f);
  EXPECT_FALSE(view->handGuide->activeSelf()) << "gone after 1.8 s";
  toolAt({0, 3, 0});
  view->onTweezerMode(tool);
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf()) << "a hair is plucked";

  // Pimples: the markers, not the hand, and every pimple's hint.
  view->setStep("PimpleRemover");
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf());
  for (GameObject* marker : view->pimplesHandPoint) EXPECT_TRUE(marker->activeSelf());
  for (GameObject* p : view->pimples) EXPECT_TRUE(p->getComponent<game::ActionManager>()->enabled());
  // Outlasts the 1.8 s the markers are shown, so the later check that they stay hidden is not
  // confused by this showing.
  run(*world, 1.9f);
  for (GameObject* marker : view->pimplesHandPoint) EXPECT_FALSE(marker->activeSelf());
  // One popped pimple is enough to count the step as begun: its own hint stops with the pimple
  // back in place, and none of the ten markers appears on the next request.
  toolAt({4, -3, 0});
  view->onPimpleRemoverMode(tool);
  EXPECT_FALSE(view->pimples[4]->getComponent<game::ActionManager>()->enabled());
  EXPECT_EQ(view->pimples[4]->transform().position(), (Vec3{4, -3, 0})) << "its punch undone";
  view->showHandGuide();
  for (GameObject* marker : view->pimplesHandPoint) EXPECT_FALSE(marker->activeSelf());

  // Mask and nose strip: the hand and the hint of the marks or the black heads.
  view->setStep("MaskBrush");
  view->showHandGuide();
  EXPECT_TRUE(view->handGuide->activeSelf());
  EXPECT_TRUE(view->scar->gameObject().getComponent<game::ActionManager>()->enabled());
  // Lets the first showing run out; otherwise the hand would still be visible from it and the
  // check after `onMaskMode` would fail.
  run(*world, 1.9f);
  view->onMaskMode();
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf()) << "the mask is begun";

  view->setStep("BlackHead");
  view->showHandGuide();
  EXPECT_TRUE(view->handGuide->activeSelf());
  EXPECT_EQ(view->handGuide->transform().position(), view->blackHeadFacePos->transform().position());
  EXPECT_TRUE(view->blackHead->getComponent<game::ActionManager>()->enabled());
}

TEST_F(FaceSpaViewTest, ATemplateWithTooFewHairsOrPimplesIsAnErrorNotACrash) {
  // Fewer than the `HAIRS` and `PIMPLES` the operations count on. Each tool is placed where no
  // remaining entry lies, which forces the search past the end of the shortened list.
  view->eyeBrows.resize(5);
  view->pimples.resize(3);
  toolAt({7, 3, 0});  // over no hair of the five: the search reaches the missing sixth
  view->onTweezerMode(tool);
  view->setStep("PimpleRemover");
  toolAt({9, -3, 0});
  view->onPimpleRemoverMode(tool);
  EXPECT_EQ(mode(), "PimpleRemover");
  // At least one error is expected from each of the two operations.
  EXPECT_GE(log.count(LogLevel::Error), 2u);
}

// Checks only the traits the screen declares; no button is pressed and no scene is loaded.
TEST_F(FaceSpaViewTest, NextAsksForAnAdvertCheersAndLeadsToTheLegSpa) {
  EXPECT_EQ(view->traits().next, game::GameScene::LEGSPA);
  EXPECT_TRUE(view->traits().advertOnNext);
  EXPECT_EQ(view->traits().nextSound, FaceSpaView::ScreenTraits::NextSound::Cheer);
}

}  // namespace
