// The face treatment screen on a headless world: the four steps with their exact call counts
// and bar values, the frame around them (cheers, marking the tool, draining the bar, the hand
// guide) and the end of the screen.

#include "game/treatments/FaceTreatmentView.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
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
using game::FaceTreatmentView;
using game::GameManager;
using game::testing::FRAME;
using game::testing::run;

namespace {

// One step's operation with the picture it fades and the bar it shows, for the table tests.
struct FadeStep {
  const char* name;
  const char* mode;
  // An empty name stands for no step left, which is what the rash step hands over to as the last
  // of the four.
  const char* nextMode;
  // A pointer to a member function names the operation without a screen, so the table can be built
  // once and applied to whichever view the test holds.
  void (FaceTreatmentView::*op)();
  Image* FaceTreatmentView::*picture;  // the picture whose opacity falls
  bool barIsRisingAlpha;               // step 1: the bar is the healthy lips' opacity
};

// Each test gets a fresh world with a started screen built by the constructor. Members are
// initialised in the order they are declared, so the log capture exists before the world and
// outlives it, and the world exists before the audio reference is taken from it.
class FaceTreatmentViewTest : public ::testing::Test {
 protected:
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  // The cast to a reference throws if the world has another audio backend, so a wrong setup stops
  // here and not at a later count of calls.
  HeadlessAudio& audio = dynamic_cast<HeadlessAudio&>(world->audio());
  GameManager* gm = nullptr;
  FaceTreatmentView* view = nullptr;
  // Kept in step order, so tools[0] is the lip balm's and tools[3] the rash ice's; the release
  // test relies on these indexes.
  std::vector<Image*> tools;
  BoxCollider* cream = nullptr;  // the cream tool's collider, moved over the wrinkles

  FaceTreatmentViewTest() {
    gm = &world->createObject("GameManager").addComponent<GameManager>();
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    auto& sound = soundObject.addComponent<game::SoundManager>();
    Resources& res = world->resources();
    // The clip paths matter to the tests: cheers() counts one-shots whose path starts with
    // Voices/, so the StepDone chime below is not taken for a cheer.
    sound.niceVoice = res.clip("Voices/{language}/NiceVoice");
    sound.awesomeVoice = res.clip("Voices/{language}/AwesomeVoice");
    sound.greatVoice = res.clip("Voices/{language}/GreatVoice");
    sound.wellDoneVoice = res.clip("Voices/{language}/WellDoneVoice");
    sound.stepDone = res.clip("Game/StepDone");

    GameObject& root = world->createObject("FaceTreatment");
    root.setActive(false);  // fields first, then the start, as a layout builds it
    view = &root.addComponent<FaceTreatmentView>();
    // Makes a white picture of the given opacity, under the screen's root unless another parent is
    // named. The opacity is the state the steps work on, so each picture starts at the value its
    // step begins from.
    auto picture = [&](const char* name, float alpha, GameObject* parent = nullptr) {
      Image& image = world->createObject(name, parent ? parent : &root).addComponent<Image>();
      image.color = Color::white(alpha);
      return &image;
    };
    view->dryLips = picture("DryLips", 1);
    view->dryLips->gameObject().addComponent<game::ActionManager>();
    // Starts invisible because the first step raises it while the dry lips fade.
    view->normalLips = picture("Lips", 0);
    view->darkCircles = picture("DarkCircles", 1);
    // Disabled at first, so the pulse begins when the hand guide switches it on and not when the
    // screen starts.
    view->darkCircles->gameObject().addComponent<game::ActionManager>().setEnabled(false);
    // Addresses of the view's three fields, so that the loop can both create each wrinkle and
    // store it in its own field.
    Image** wrinkles[] = {&view->wrinkle1, &view->wrinkle2, &view->wrinkle3};
    for (int i = 0; i < 3; ++i) {
      Image* w = picture(("Wrinkle" + std::to_string(i + 1)).c_str(), 1);
      // The wrinkles sit 3 units apart while their boxes are 1 wide and the cream's is 0.5, so
      // cream centred on one cannot reach the next.
      w->gameObject().transform().setPosition({float(i) * 3.0f, 3, 0});  // far apart
      w->gameObject().addComponent<BoxCollider>().size = {1, 0.4f};
      w->gameObject().addComponent<game::ActionManager>().setEnabled(false);
      // The blob is the wrinkle's first child, which the cream test fetches as child(0), and its
      // scale of 0.2 is the base for the growth measured there.
      picture("Blob", 1, &w->gameObject())->gameObject().transform().setLocalScale({0.2f, 0.2f, 1});
      *wrinkles[i] = w;
    }
    view->rashIce = picture("Rash", 1);
    view->progressBarGO = &world->createObject("Bar", &root);
    view->progressBar = picture("Fill", 1, view->progressBarGO);
    view->progressBar->fillAmount = 0;
    view->handGuide = &world->createObject("Hand", &root);
    view->handGuide->setActive(false);
    view->nextButton = &world->createObject("Next", &root);
    view->nextButton->setActive(false);
    view->heartParticle = &world->createObject("Hearts", &root).addComponent<ParticleSystem>();
    for (const char* mark : {"MarkA", "MarkB", "MarkC"}) {
      GameObject& m = world->createObject(mark, &root);
      m.setActive(false);
      view->wrinkleHandGuide.push_back(&m);
    }
    view->lipsFacePos = &world->createObject("LipsPos", &root);
    // A place away from the origin, so the hand guide's position check cannot pass just because
    // the hand was left where it was created.
    view->lipsFacePos->transform().setPosition({0.5f, -1.5f, 0});
    view->darkCircleFacePos = &world->createObject("CirclesPos", &root);
    view->rashFacePos = &world->createObject("RashPos", &root);
    // The tray, each tool with its paused wiggle, as the tools set it up.
    for (const char* mode : {"LipBam", "DarkCircleStick", "WrinkleCream", "RashIce"}) {
      GameObject& tool = world->createObject(std::string(mode) + "Tool", &root);
      tool.setTag(mode);
      tool.transform().setLocalPosition({5, 0, 0});
      // The endless wiggle is created and paused at once. It stays attached to the tool, so
      // marking the tool later needs no new animation, and the tests see marking as movement.
      tween::punchPosition(tool, {{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 1.0f}, {"looptype", "loop"}});
      tween::pause(tool);
      tools.push_back(&tool.addComponent<Image>());
    }
    view->applicatorsList = tools;
    // Created outside the screen's root and parked at (-10, -10), clear of the wrinkles, until a
    // test moves it with creamAt().
    GameObject& creamTool = world->createObject("CreamTool");
    cream = &creamTool.addComponent<BoxCollider>();
    cream->size = {0.5f, 0.5f};
    cream->isTrigger = true;
    creamTool.transform().setPosition({-10, -10, 0});
    root.setActive(true);
    world->frame(FRAME);  // the screen starts
  }

  // Press and release go into separate frames so that the world sees two distinct changes of the
  // pointer. One call therefore advances the clock by two frames.
  void release() {
    world->input().pushPointerDown({100, 100});
    world->frame(FRAME);
    world->input().pushPointerUp({100, 100});
    world->frame(FRAME);
  }
  void creamAt(Vec3 where) {
    cream->gameObject().transform().setPosition(where);
    run(*world, 0.05f);  // a physics step sees the new overlaps
  }
  // Keeps apart a step that has no value, shown as "(unset)", and the empty step that follows the
  // last one.
  std::string mode() const { return view->step().value_or("(unset)"); }
  int cheers() const {
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The count covers the whole test, as the recorded calls are not cleared.
    return int(std::count_if(audio.calls.begin(), audio.calls.end(),
                             [](const std::string& c) { return c.rfind("oneshot Voices/", 0) == 0; }));
  }
  // Compares the position before and after 0.1 s of running, so each call also moves the test's
  // clock on by that much.
  bool wiggles(const Image* tool) {
    const Vec3 before = tool->gameObject().transform().localPosition();
    run(*world, 0.1f);
    return tool->gameObject().transform().localPosition() != before;
  }
  float alpha(const Image* image) const { return image->color.a; }
  size_t wrinklesRemovedLines() const {
    // Fetched once, so that both ends of the counted range belong to the same list.
    const auto texts = log.texts();
    return size_t(std::count(texts.begin(), texts.end(), "Wrinkles removed"));
  }
  // Hearts played by the last call: stopped and cleared first, so a second play shows too.
  void resetHearts() {
    view->heartParticle->stop();
    view->heartParticle->clear();
  }
};

TEST_F(FaceTreatmentViewTest, FadeStepsTake101CallsAndTheBarFollowsTheFade) {
  const std::vector<FadeStep> steps{
      {"lip balm", "LipBam", "DarkCircleStick", &FaceTreatmentView::onLipBamMode, &FaceTreatmentView::dryLips,
       true},
      {"dark circles", "DarkCircleStick", "WrinkleCream", &FaceTreatmentView::onDarkCircleMode,
       &FaceTreatmentView::darkCircles, false},
      {"rash", "RashIce", "", &FaceTreatmentView::onRashIceMode, &FaceTreatmentView::rashIce, false},
  };
  for (const FadeStep& s : steps) {
    SCOPED_TRACE(s.name);
    // Set explicitly because the table leaves out the wrinkles: the dark circles lead to
    // WrinkleCream, yet the next row is the rash.
    view->setStep(s.mode);
    view->progressBar->fillAmount = 0;
    Image* picture = view->*s.picture;
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    for (int call = 1; call <= 100; ++call) {
      (screen->*s.op)();
      ASSERT_EQ(mode(), s.mode) << "completed early, at call " << call;
      // With the picture at 0.75 the bar must read 0.25. In the lip step the bar is compared with
      // the healthy lips, which rise as the dry ones fall.
      const float expected = s.barIsRisingAlpha ? alpha(view->normalLips) : 1 - alpha(picture);
      // Exact equality is intended: the bar has to follow the opacity itself, not a separate sum
      // that could drift from it.
      ASSERT_EQ(view->progressBar->fillAmount, expected) << "call " << call;
    }
    // A trace of opacity is left after 100 calls, which is why it takes one more to bring the
    // picture to exactly 0 and end the step.
    EXPECT_GT(alpha(picture), 0);
    resetHearts();
    (screen->*s.op)();
    EXPECT_EQ(mode(), s.nextMode);
    EXPECT_EQ(alpha(picture), 0);
    EXPECT_TRUE(view->heartParticle->isPlaying());
  }
  EXPECT_EQ(alpha(view->normalLips), 1);
  EXPECT_EQ(view->normalLips->sprite, world->resources().sprite("Character/Smile"));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The balm resting on the lips after they are healed completes the step once.
TEST_F(FaceTreatmentViewTest, CallsAfterAStepIsDoneChangeNothing) {
  view->setStep("LipBam");
  for (int i = 0; i < 101; ++i) view->onLipBamMode();
  ASSERT_EQ(mode(), "DarkCircleStick");
  // The sprite and the bar get values that a second completion would overwrite, so any repeat
  // shows up in the checks below.
  view->normalLips->sprite = nullptr;
  view->progressBar->fillAmount = 0.25f;
  resetHearts();
  for (int i = 0; i < 50; ++i) view->onLipBamMode();
  EXPECT_EQ(mode(), "DarkCircleStick");
  EXPECT_FALSE(view->heartParticle->isPlaying());
  EXPECT_EQ(view->normalLips->sprite, nullptr);
  EXPECT_EQ(view->progressBar->fillAmount, 0.25f);
}

TEST_F(FaceTreatmentViewTest, EachWrinkleTakes41CreamCallsAndOfTwoUnderTheCreamOneAdvancesAtATime) {
  view->setStep("WrinkleCream");
  creamAt(view->wrinkle1->gameObject().transform().position());
  GameObject* blob = view->wrinkle1->gameObject().child(0);
  for (int call = 1; call <= 40; ++call) view->onWrinkleCreamMode(cream);
  EXPECT_GT(alpha(view->wrinkle1), 0);
  // Forty calls at 0.025 each take the blob from 0.2 to 1.2.
  EXPECT_NEAR(blob->transform().localScale().x, 0.2f + 40 * 0.025f, 1e-4);
  // Forty calls at 0.004 each make 0.16. The tolerance allows for rounding in the repeated
  // additions.
  EXPECT_NEAR(view->progressBar->fillAmount, 40 * 0.004f, 1e-5);
  EXPECT_EQ(alpha(view->wrinkle2), 1) << "an untouched wrinkle stays";
  // Call 41 finishes the wrinkle: it and its blob become invisible and the blob's scale goes back
  // to 1. The step stays open, as two wrinkles remain.
  view->onWrinkleCreamMode(cream);
  EXPECT_EQ(alpha(view->wrinkle1), 0);
  EXPECT_EQ(alpha(blob->getComponent<Image>()), 0);
  EXPECT_EQ(blob->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(mode(), "WrinkleCream");

  // Wrinkles 2 and 3 laid over each other under one dab of cream: the dab treats one at a time,
  // the one listed first, and the other once that one is gone.
  view->wrinkle3->gameObject().transform().setPosition(view->wrinkle2->gameObject().transform().position());
  creamAt(view->wrinkle2->gameObject().transform().position());
  const float before = view->progressBar->fillAmount;
  view->onWrinkleCreamMode(cream);
  // One share of 0.004 and not 0.008, which is what treating both overlapping wrinkles in the same
  // call would give.
  EXPECT_NEAR(view->progressBar->fillAmount - before, 0.004f, 1e-6);
  EXPECT_LT(alpha(view->wrinkle2), 1);
  EXPECT_EQ(alpha(view->wrinkle3), 1);
  // Starts at 2 because the single call above was the first of this wrinkle's 41.
  for (int call = 2; call <= 41; ++call) view->onWrinkleCreamMode(cream);
  EXPECT_EQ(alpha(view->wrinkle2), 0);
  EXPECT_EQ(alpha(view->wrinkle3), 1);
  for (int call = 1; call <= 40; ++call) view->onWrinkleCreamMode(cream);
  // Three wrinkles with 40 counted calls each give 120 * 0.004 = 0.48; the call that finishes a
  // wrinkle adds nothing. The last completion then sets the bar straight to 1.
  EXPECT_NEAR(view->progressBar->fillAmount, 120 * 0.004f, 1e-4) << "about half a bar over three wrinkles";
  EXPECT_FALSE(log.contains("Wrinkles removed"));
  resetHearts();
  view->onWrinkleCreamMode(cream);
  EXPECT_EQ(wrinklesRemovedLines(), 1u);
  EXPECT_EQ(mode(), "RashIce");
  EXPECT_EQ(view->progressBar->fillAmount, 1);
  EXPECT_TRUE(view->heartParticle->isPlaying());

  resetHearts();
  view->onWrinkleCreamMode(cream);  // the cream still resting there: done is done
  EXPECT_EQ(wrinklesRemovedLines(), 1u);
  EXPECT_FALSE(view->heartParticle->isPlaying());
}

// The step ends only when all three wrinkles are gone, in whatever order they are creamed: any
// two of them leave it open.
TEST_F(FaceTreatmentViewTest, TheWrinkleStepWaitsForAllThreeWrinkles) {
  // The three orders each leave a different wrinkle for last, so a check that overlooked one of
  // them would end the step early in one of the rows.
  struct Order {
    const char* name;
    int first, second, last;
  };
  const std::vector<Order> orders{{"1 2 then 3", 0, 1, 2}, {"1 3 then 2", 0, 2, 1}, {"2 3 then 1", 1, 2, 0}};
  Image* FaceTreatmentView::*wrinkles[] = {&FaceTreatmentView::wrinkle1, &FaceTreatmentView::wrinkle2,
                                           &FaceTreatmentView::wrinkle3};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    view->setStep("WrinkleCream");
    // The previous order left all three at 0, so they are made visible again before the step is
    // replayed on the same screen.
    for (auto w : wrinkles) (view->*w)->color.a = 1;
    // Cleared for each order, so that the count of one closing line below refers to this order
    // alone.
    log.clear();
    auto creamAway = [&](int index) {
      creamAt((view->*wrinkles[index])->gameObject().transform().position());
      for (int call = 0; call < 41; ++call) view->onWrinkleCreamMode(cream);
      EXPECT_EQ(alpha(view->*wrinkles[index]), 0);
    };
    creamAway(o.first);
    creamAway(o.second);
    EXPECT_EQ(mode(), "WrinkleCream") << "two of three wrinkles gone";
    EXPECT_EQ(wrinklesRemovedLines(), 0u);
    creamAway(o.last);
    EXPECT_EQ(mode(), "RashIce");
    EXPECT_EQ(wrinklesRemovedLines(), 1u);
  }
}

TEST_F(FaceTreatmentViewTest, TreatedPicturesDropTheirHintAnimationAndSize) {
  GameObject& circles = view->darkCircles->gameObject();
  auto* preset = circles.getComponent<game::ActionManager>();
  view->setStep("DarkCircleStick");
  view->showHandGuide();  // the hint: the dark circles start pulsing
  run(*world, 0.3f);
  // Proves that the pulse really changed the size; without this the check at the end could pass
  // with no animation at all.
  ASSERT_NE(circles.transform().localScale(), Vec3(1, 1, 1));
  view->onDarkCircleMode();
  EXPECT_FALSE(preset->enabled());
  // Time has to pass again after the treatment, since a pulse still running would move the scale
  // away from 1 only in later frames.
  run(*world, 0.3f);
  EXPECT_EQ(circles.transform().localScale(), Vec3(1, 1, 1)) << "the pulse must not go on under the stick";
}

TEST_F(FaceTreatmentViewTest, CheersAt5And20And35SecondsWhateverHappens) {
  // The moments lie on both sides of 5 and 20 s, so a cheer that comes early fails as surely as
  // one that is late.
  const std::vector<std::pair<float, int>> timeline{{4.9f, 0}, {5.2f, 1}, {19.9f, 1}, {20.2f, 2}, {35.2f, 3}};
  float now = FRAME;  // the start frame has run
  for (const auto& [at, expected] : timeline) {
    // Runs just the difference to the next moment, for example 0.3 s from 4.9 to 5.2.
    run(*world, at - now);
    now = at;
    EXPECT_EQ(cheers(), expected) << "at " << at << " s";
  }
}

// A finished step is praised at once: its hearts, the chime and a cheer. The cheer that comes
// every 15 s unasked keeps 4 s clear of any other voice and holds back while her finger is down.
TEST_F(FaceTreatmentViewTest, AFinishedStepIsPraisedAndTheUnaskedCheerKeepsClearOfPraiseAndWork) {
  struct Moment {
    float at;  // seconds from the start
    const char* what;
    std::function<void()> act;
    int voices;  // heard by then
  };
  size_t chimes = 0;
  // The turn at 20 s falls 2 s after the praise at 18 s, and the turn at 35 s falls while the
  // finger is down from 34.5 s. Both are skipped, so the third voice is expected by 50.2 s.
  const std::vector<Moment> timeline{
      {5.2f, "left alone: the first unasked cheer", [] {}, 1},
      {18.0f, "the lip balm's step finished: its own cheer at once",
       [&] {
         for (int call = 0; call < 101; ++call) view->onLipBamMode();
         EXPECT_TRUE(view->heartParticle->isPlaying()) << "the hearts";
         // Counted right after the step ends and compared with 1 after the loop.
         chimes = size_t(std::count(audio.calls.begin(), audio.calls.end(), "oneshot Game/StepDone 1"));
       },
       2},
      {20.2f, "no unasked cheer within 4 s of it", [] {}, 2},
      {34.5f, "her finger down",
       [&] {
         world->input().pushPointerDown({100, 100});
       },
       2},
      {35.2f, "no unasked cheer while she works", [] {}, 2},
      {36.0f, "her finger up",
       [&] {
         world->input().pushPointerUp({100, 100});
       },
       2},
      {50.2f, "the unasked cheer again", [] {}, 3},
  };
  float now = FRAME;  // the start frame has run
  for (const Moment& m : timeline) {
    SCOPED_TRACE(m.what);
    run(*world, m.at - now);
    now = m.at;
    m.act();
    // The frame lets the world take in the pointer change the action has just pushed; the line
    // after it adds that frame to the clock so later moments do not slip.
    world->frame(FRAME);
    now += FRAME;
    EXPECT_EQ(cheers(), m.voices) << "at " << m.at << " s";
  }
  EXPECT_EQ(chimes, 1u) << "the step's chime";
}

TEST_F(FaceTreatmentViewTest, ReleasesMarkTheCurrentStepsToolAndNoneAfterTheLastStep) {
  EXPECT_EQ(mode(), "LipBam");
  for (Image* tool : tools) EXPECT_FALSE(wiggles(tool)) << "nothing wiggles before the first release";
  // The line naming the current step on a release is looked for below, so the debug switch is
  // turned on first.
  gm->ShowDebugLogs = true;
  release();
  EXPECT_EQ(view->currentApplicator(), tools[0]);
  EXPECT_TRUE(wiggles(tools[0]));
  EXPECT_TRUE(log.contains("GameManager >> LipBam"));

  view->setStep("RashIce");
  release();
  EXPECT_EQ(view->currentApplicator(), tools[3]);
  // The final call ends the last step, which hides the bar, shows the Next button and removes the
  // tool's wiggle.
  for (int i = 0; i < 101; ++i) view->onRashIceMode();
  EXPECT_EQ(mode(), "");
  EXPECT_FALSE(view->progressBarGO->activeSelf());
  EXPECT_TRUE(view->nextButton->activeSelf());
  EXPECT_EQ(tween::count(tools[3]->gameObject()), 0u) << "the last tool stops wiggling for good";
  release();
  EXPECT_EQ(view->currentApplicator(), tools[3]) << "no tag matches the empty mode";
  // A release after the end must not bring the wiggle back.
  EXPECT_FALSE(wiggles(tools[3]));
}

TEST_F(FaceTreatmentViewTest, AFullBarDrainsAfterTheFirstWaitAndOtherwiseStays) {
  struct Case {
    const char* name;
    float fill;
    // Two releases take four frames, well inside the wait, so the second comes while the first is
    // still pending.
    int releases;  // within the first wait
    bool drains;
  };
  const std::vector<Case> cases{{"full bar, one release", 1, 1, true},
                                {"full bar, two releases", 1, 2, true},
                                {"mid-step bar", 0.37f, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Long enough for a wait and a full drain, so nothing left from the previous case lowers the
    // value set next.
    run(*world, 3.0f);  // earlier drains are over
    view->progressBar->fillAmount = c.fill;
    for (int i = 0; i < c.releases; ++i) release();
    run(*world, 0.8f);
    EXPECT_EQ(view->progressBar->fillAmount, c.fill) << "nothing before the wait is over";
    // About 1.3 s after the release the drain must be under way but unfinished, so the wait ends
    // between the two checks.
    run(*world, 0.5f);
    if (c.drains) {
      EXPECT_LT(view->progressBar->fillAmount, 0.9f);
      EXPECT_GT(view->progressBar->fillAmount, 0.1f) << "a drain takes a hundred ticks";
    }
    run(*world, 1.5f);  // a 0.01 s wait lasts a whole frame: 100 ticks at 60 Hz take 1.7 s
    if (c.drains)
      EXPECT_NEAR(view->progressBar->fillAmount, 0, 0.02f);
    else
      EXPECT_EQ(view->progressBar->fillAmount, c.fill);
  }
}

TEST_F(FaceTreatmentViewTest, HandGuidePointsAtTheStepsTargetFor1Point8SecondsOnlyWhileUntouched) {
  view->showHandGuide();
  EXPECT_TRUE(view->handGuide->activeSelf());
  EXPECT_EQ(view->handGuide->transform().position(), view->lipsFacePos->transform().position());
  // The checks at 1.7 and 1.9 s enclose the 1.8 s for which the hand is shown.
  run(*world, 1.7f);
  EXPECT_TRUE(view->handGuide->activeSelf());
  run(*world, 0.2f);
  EXPECT_FALSE(view->handGuide->activeSelf());

  view->onLipBamMode();  // the lips have begun: no more guide for them
  // Setting the step again does not bring the guide back: one call has already changed the lips,
  // and that is what counts as begun.
  view->setStep("LipBam");
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf());

  view->setStep("DarkCircleStick");
  view->showHandGuide();
  EXPECT_TRUE(view->handGuide->activeSelf());
  EXPECT_TRUE(view->darkCircles->gameObject().getComponent<game::ActionManager>()->enabled());
  // Lets the hand go away by itself, so that finding it hidden in the wrinkle step means it was
  // not shown there.
  run(*world, 2.0f);

  view->setStep("WrinkleCream");
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf()) << "the wrinkles have markers of their own";
  for (GameObject* marker : view->wrinkleHandGuide) EXPECT_TRUE(marker->activeSelf());
  run(*world, 2.0f);
  for (GameObject* marker : view->wrinkleHandGuide) EXPECT_FALSE(marker->activeSelf());
  creamAt(view->wrinkle2->gameObject().transform().position());
  // Cream on the second wrinkle alone is enough to keep all three markers hidden.
  view->onWrinkleCreamMode(cream);
  view->showHandGuide();
  for (GameObject* marker : view->wrinkleHandGuide)
    EXPECT_FALSE(marker->activeSelf()) << "one wrinkle has begun";

  view->setStep("Tweezer");  // not a step of this screen
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf());
}

}  // namespace
