// The leg spa screen on a headless world: the razor, wax and cream steps with their exact call
// counts per leg, the leg choice by object name, the strips put on and pulled off, the cream's
// closing sequence, the log lines, the hand guide, and the leg tools telling the screen which
// leg they touch.

#include "game/treatments/LegSpaView.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EventList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/tools/ApplicatorListener.h"

using namespace engine;
using game::GameManager;
using game::LegSpaView;
using game::testing::FRAME;
using game::testing::run;

namespace {

// What one leg's step needs: the operation, the picture that rises or falls, and by how much.
struct LegStep {
  const char* name;
  const char* mode;
  const char* nextMode;
  void (LegSpaView::*op)(GameObject*);
  Image* LegSpaView::*rightPicture;  // also the name the right leg's area bears
  Image* LegSpaView::*leftPicture;
  float startAlpha, endAlpha;
  int callsPerLeg;
  float fillPerCall;
};

const std::vector<LegStep> LEG_STEPS{
    {"razor", "Razor", "Wax", &LegSpaView::onRazorMode, &LegSpaView::rightLegLongHair,
     &LegSpaView::leftLegLongHair, 1, 0, 101, 0.005f},
    {"wax", "Wax", "Strip", &LegSpaView::onWaxMode, &LegSpaView::rightLegWax, &LegSpaView::leftLegWax, 0, 1,
     101, 0.005f},
    {"cream", "Cream", "", &LegSpaView::onCreamMode, &LegSpaView::rightLegCream, &LegSpaView::leftLegCream, 0,
     1, 51, 0.01f},
};

// The step whose operation this is: an operation works only while its step is under way.
const char* stepOf(void (LegSpaView::*op)(GameObject*)) {
  if (op == &LegSpaView::onRazorMode) return "Razor";
  if (op == &LegSpaView::onWaxMode) return "Wax";
  if (op == &LegSpaView::onStripMode) return "Strip";
  return "Cream";
}

class LegSpaViewTest : public ::testing::Test {
 protected:
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  // Initialised from the world, which must stay declared above it.
  HeadlessAudio& audio = dynamic_cast<HeadlessAudio&>(world->audio());
  GameManager* gm = nullptr;
  game::SoundManager* sound = nullptr;
  LegSpaView* view = nullptr;
  GameObject* root = nullptr;
  std::vector<Image*> tools;

  LegSpaViewTest() {
    gm = &world->createObject("GameManager").addComponent<GameManager>();
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    sound = &soundObject.addComponent<game::SoundManager>();
    // The one clip these tests listen for. stripRemoveSounds() matches its path together with the
    // trailing 1, so both must change together.
    sound->stripRemove = world->resources().clip("Game/StripRemove");

    root = &world->createObject("LegSpa");
    root->setActive(false);  // fields first, then the start, as a layout builds it
    view = &root->addComponent<LegSpaView>();
    auto picture = [&](const char* name, float alpha, GameObject* parent = nullptr) {
      Image& image = world->createObject(name, parent ? parent : root).addComponent<Image>();
      image.color = Color::white(alpha);
      return &image;
    };
    // The object names matter as much as the opacities: the view treats the right leg when
    // whichLeg equals the name of the right picture of the step. The long hair starts visible and
    // the later pictures start at 0.
    view->rightLegLongHair = picture("RightLongHair", 1);
    view->leftLegLongHair = picture("LeftLongHair", 1);
    view->rightLegShortHair = picture("RightShortHair", 0);
    view->leftLegShortHair = picture("LeftShortHair", 0);
    view->rightLegWax = picture("RightWax", 0);
    view->leftLegWax = picture("LeftWax", 0);
    view->rightLegStrip = picture("RightStrip", 0);
    view->leftLegStrip = picture("LeftStrip", 0);
    // Known starting places for the removal: a y still at 1 means the strip was not pulled, and an
    // x still at -1 means the left one fell straight down.
    view->rightLegStrip->gameObject().transform().setPosition({1, 1, 0});
    view->leftLegStrip->gameObject().transform().setPosition({-1, 1, 0});
    view->redDots = picture("RedDots", 1);
    // Neither hidden nor full size, so that the jump to a scale of 1 at the first cream call can
    // be seen.
    view->redDots->gameObject().transform().setLocalScale({0.6f, 0.6f, 1});
    view->rightLegCream = picture("RightCream", 0);
    view->leftLegCream = picture("LeftCream", 0);
    view->progressBarGO = &world->createObject("Bar", root);
    view->progressBar = picture("Fill", 1, view->progressBarGO);
    view->progressBar->fillAmount = 0;
    view->handGuide = &world->createObject("Hand", root);
    view->handGuide->setActive(false);
    view->nextButton = &world->createObject("Next", root);
    view->nextButton->setActive(false);
    view->heartParticle = &world->createObject("Hearts", root).addComponent<ParticleSystem>();
    // Addresses of the view's fields, so the loop can fill them in. Each marker gets its own x
    // from 0 to 3, which lets the hand guide test tell which one was chosen.
    GameObject** markers[] = {&view->razorLegPos, &view->waxLegPos, &view->stripLegPos, &view->creamLegPos};
    for (int i = 0; i < 4; ++i) {
      *markers[i] = &world->createObject("Pos" + std::to_string(i), root);
      (*markers[i])->transform().setPosition({float(i), -1, 0});
    }
    // The tag is what ties a tool to its step, and the order gives the indices used below:
    // tools[2] is the strip and tools[3] the cream.
    for (const char* mode : {"Razor", "Wax", "Strip", "Cream"}) {
      GameObject& tool = world->createObject(std::string(mode) + "Tool", root);
      tool.setTag(mode);
      tool.transform().setLocalPosition({5, 0, 0});
      tween::punchPosition(tool, {{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 1.0f}, {"looptype", "loop"}});
      // Paused at once, so a tool that moves later has been marked by the view.
      tween::pause(tool);
      tools.push_back(&tool.addComponent<Image>());
    }
    view->applicatorsList = tools;
    root->setActive(true);
    world->frame(FRAME);  // the screen starts
  }

  void release() {
    world->input().pushPointerDown({100, 100});
    world->frame(FRAME);
    world->input().pushPointerUp({100, 100});
    world->frame(FRAME);
  }
  std::string mode() const { return view->step().value_or("(unset)"); }
  static float alpha(const Image* image) { return image->color.a; }
  // The leg area a tool's staying list passes: the right leg's areas bear its pictures' names.
  GameObject* touchedArea = nullptr;
  void touch(Image* rightPicture) { touchedArea = &rightPicture->gameObject(); }
  void touchLeft() { touchedArea = areaNamed("LeftLegArea"); }
  // An area of that name (made once); none for the empty name.
  GameObject* areaNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto [it, made] = areas.try_emplace(name, nullptr);
    if (made) it->second = &world->createObject(name);
    return it->second;
  }
  std::map<std::string, GameObject*> areas;
  void resetHearts() {
    view->heartParticle->stop();
    view->heartParticle->clear();
  }
  size_t stripRemoveSounds() const {
    return size_t(std::count(audio.calls.begin(), audio.calls.end(), "oneshot Game/StripRemove 1"));
  }
  // Both strips on, as the strip step leaves them.
  void bothStrips() {
    view->setStep("Strip");
    touch(view->rightLegStrip);
    view->onStripMode(touchedArea);
    touchLeft();
    view->onStripMode(touchedArea);
  }
};

TEST_F(LegSpaViewTest, EachLegTakesItsCallsAndTheModeMovesOnOnlyWhenBothAreDone) {
  for (const LegStep& s : LEG_STEPS) {
    SCOPED_TRACE(s.name);
    view->setStep(s.mode);
    view->progressBar->fillAmount = 0;
    if (std::string(s.mode) == "Wax") {  // the wax goes over the stubble the razor left
      view->rightLegShortHair->color.a = 1;
      view->leftLegShortHair->color.a = 1;
    }
    Image* right = view->*s.rightPicture;
    Image* left = view->*s.leftPicture;
    float expectedFill = 0;
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    for (Image* leg : {right, left}) {
      if (leg == right)
        touch(right);
      else
        touchLeft();
      for (int call = 1; call < s.callsPerLeg; ++call) {
        (screen->*s.op)(touchedArea);
        expectedFill += s.fillPerCall;
        ASSERT_NE(alpha(leg), s.endAlpha) << "done early, at call " << call;
        ASSERT_EQ(view->progressBar->fillAmount, expectedFill) << "call " << call;
      }
      EXPECT_EQ(mode(), s.mode);
      resetHearts();
      (screen->*s.op)(touchedArea);
      EXPECT_EQ(alpha(leg), s.endAlpha) << "the last call completes the leg";
      EXPECT_EQ(alpha(leg == right ? left : right), leg == right ? s.startAlpha : s.endAlpha)
          << "the other leg is untouched";
    }
    EXPECT_NEAR(expectedFill, 1.0f, 0.02f) << "the bar rises to about full over both legs";
    EXPECT_EQ(mode(), s.nextMode);
    EXPECT_EQ(view->progressBar->fillAmount, 1);
    if (std::string(s.mode) != "Cream") {
      EXPECT_TRUE(view->heartParticle->isPlaying());
    }
  }
  // The razor turns the long hair into stubble, and the wax hides the stubble again.
  for (Image* stubble : {view->rightLegShortHair, view->leftLegShortHair}) EXPECT_EQ(alpha(stubble), 0);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(LegSpaViewTest, ANameOfNoRightLegPictureTreatsTheLeftLeg) {
  // The right leg is chosen by the picture of the step's own operation: the razor's name means
  // nothing to the wax.
  const std::vector<std::string> names{"", "LeftLegArea", "rightlonghair", "RightWax"};
  for (const std::string& name : names) {
    SCOPED_TRACE("whichLeg \"" + name + "\"");
    view->setStep("Razor");
    view->rightLegLongHair->color.a = 1;
    view->leftLegLongHair->color.a = 1;
    touchedArea = areaNamed(name);
    view->onRazorMode(touchedArea);
    EXPECT_EQ(alpha(view->rightLegLongHair), 1);
    EXPECT_LT(alpha(view->leftLegLongHair), 1);
  }
  for (const std::string& name : {std::string(""), std::string("RightLongHair")}) {
    view->setStep("Wax");
    view->rightLegWax->color.a = 0;
    view->leftLegWax->color.a = 0;
    touchedArea = areaNamed(name);
    view->onWaxMode(touchedArea);
    EXPECT_EQ(alpha(view->rightLegWax), 0) << name;
    EXPECT_GT(alpha(view->leftLegWax), 0) << name;
  }
}

TEST_F(LegSpaViewTest, LogLinesNameTheLegAndTheOpacityBeforeTheCall) {
  struct Case {
    const char* name;
    void (LegSpaView::*op)(GameObject*);
    std::string whichLeg;
    Image* LegSpaView::*picture;
    float alphaBefore;
    std::vector<std::string> lines;
  };
  // clang-format off
  const std::vector<Case> cases{
      {"razor, right", &LegSpaView::onRazorMode, "RightLongHair", &LegSpaView::rightLegLongHair, 1,
       {"Which LegRightLongHair"}},
      {"razor, nothing touched yet", &LegSpaView::onRazorMode, "", &LegSpaView::leftLegLongHair, 1, {"Which Leg"}},
      {"wax, right", &LegSpaView::onWaxMode, "RightWax", &LegSpaView::rightLegWax, 0, {"Alpha Right Leg  0"}},
      {"wax, left, drifted", &LegSpaView::onWaxMode, "LeftArea", &LegSpaView::leftLegWax, 0.35000002f,
       {"Alpha Left Leg  0.35000002"}},
      {"wax, already full: no line", &LegSpaView::onWaxMode, "RightWax", &LegSpaView::rightLegWax, 1, {}},
      {"strip, right", &LegSpaView::onStripMode, "RightStrip", &LegSpaView::rightLegStrip, 0,
       {"Which Leg RightStrip"}},
      // The right strip is on from the case before: the step ends, and says so.
      {"strip, left", &LegSpaView::onStripMode, "", &LegSpaView::leftLegStrip, 0, {"Which Leg ", "step: Cream"}},
      {"cream, right", &LegSpaView::onCreamMode, "RightCream", &LegSpaView::rightLegCream, 0.02f,
       {"Alpha Right Leg  0.02"}},
      {"cream, left", &LegSpaView::onCreamMode, "x", &LegSpaView::leftLegCream, 0.5f, {"Alpha Left Leg  0.5"}},
  };
  // clang-format on
  gm->ShowDebugLogs = false;  // written whatever the debug switch says
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setStep(stepOf(c.op));
    touchedArea = areaNamed(c.whichLeg);
    (view->*c.picture)->color.a = c.alphaBefore;
    log.clear();
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    (screen->*c.op)(touchedArea);
    std::vector<std::string> infos;
    for (const LogLine& line : log.lines())
      if (line.level == LogLevel::Info) infos.push_back(line.text);
    EXPECT_EQ(infos, c.lines);
  }
}

TEST_F(LegSpaViewTest, TheFirstStripSetsHalfABarAndTheSecondCompletesTheStepWithoutHearts) {
  view->setStep("Strip");
  view->progressBar->fillAmount = 0.8f;
  touchLeft();
  view->onStripMode(touchedArea);
  EXPECT_EQ(alpha(view->leftLegStrip), 1);
  EXPECT_EQ(view->progressBar->fillAmount, 0.5f) << "set, not added";
  view->onStripMode(touchedArea);
  EXPECT_EQ(view->progressBar->fillAmount, 0.5f) << "the same strip again";
  EXPECT_EQ(mode(), "Strip");
  resetHearts();
  touch(view->rightLegStrip);
  view->onStripMode(touchedArea);
  EXPECT_EQ(alpha(view->rightLegStrip), 1);
  EXPECT_EQ(mode(), "Cream");
  EXPECT_EQ(view->progressBar->fillAmount, 1);
  EXPECT_FALSE(view->heartParticle->isPlaying()) << "the hearts wait for the strips to come off";
}

TEST_F(LegSpaViewTest, RemovalAfterOneStripPullsOnlyThatStripWithItsWaxAndKeepsTheStep) {
  view->setStep("Strip");
  view->rightLegWax->color.a = 1;
  view->leftLegWax->color.a = 1;
  release();  // the strip tool is marked
  ASSERT_EQ(view->currentApplicator(), tools[2]);
  touchLeft();
  view->onStripMode(touchedArea);
  ASSERT_TRUE(view->startRoutine("RemoveStrips"));
  EXPECT_EQ(tween::count(tools[2]->gameObject()), 0u) << "the strip tool stops wiggling at once";

  run(*world, 2.4f);  // past the right strip's turn: it was never put on, so it and its wax stay
  EXPECT_EQ(stripRemoveSounds(), 0u);
  EXPECT_EQ(alpha(view->rightLegWax), 1);
  EXPECT_EQ(view->rightLegStrip->gameObject().transform().position().y, 1);

  run(*world, 2.5f);  // 4.9 s: the left one comes off with its wax
  EXPECT_EQ(stripRemoveSounds(), 1u);
  EXPECT_EQ(alpha(view->leftLegWax), 0);
  EXPECT_EQ(alpha(view->rightLegWax), 1);
  run(*world, 0.5f);
  const float halfway = view->leftLegStrip->gameObject().transform().position().y;
  EXPECT_LT(halfway, 1.0f);
  resetHearts();
  run(*world, 0.7f);  // 6.1 s: flown and done
  // The whole strip is below the view's bottom edge.
  const Transform& flown = view->leftLegStrip->gameObject().transform();
  const float bottom = world->mainCameraView().position.y - world->mainCameraView().worldSize().y / 2;
  EXPECT_LT(flown.position().y + flown.size().y * flown.lossyScale().y / 2, bottom);
  EXPECT_EQ(flown.position().x, -1) << "straight down";
  EXPECT_TRUE(view->heartParticle->isPlaying());
  EXPECT_EQ(mode(), "Strip") << "the right strip is still to be put on";
  EXPECT_EQ(alpha(view->leftLegStrip), 1) << "a pulled strip keeps its opacity";
  EXPECT_EQ(view->currentApplicator(), tools[2]);

  // The right one now, and its removal: the left strip, pulled already, is not pulled again.
  touch(view->rightLegStrip);
  view->onStripMode(touchedArea);
  ASSERT_EQ(mode(), "Cream");
  view->startRoutine("RemoveStrips");
  run(*world, 6.0f);
  EXPECT_EQ(stripRemoveSounds(), 2u);
  EXPECT_EQ(alpha(view->rightLegWax), 0);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(LegSpaViewTest, ARemovalWithNoStripOnTouchesNothingAndTwoRemovalsPullEachStripOnce) {
  release();
  view->rightLegWax->color.a = 1;
  view->leftLegWax->color.a = 1;
  view->startRoutine("RemoveStrips");  // no strip is on yet
  // Longer than a full removal, which is over by about 6 s, so a late pull would still be caught.
  run(*world, 7.0f);
  EXPECT_EQ(stripRemoveSounds(), 0u);
  EXPECT_EQ(alpha(view->rightLegWax), 1);
  EXPECT_EQ(alpha(view->leftLegWax), 1);

  bothStrips();
  ASSERT_EQ(mode(), "Cream");
  view->startRoutine("RemoveStrips");
  run(*world, 0.5f);
  resetHearts();
  // Started half a second into the first removal, so the two overlap. Each strip must be claimed
  // by one of them, or there would be four sounds.
  view->startRoutine("RemoveStrips");
  run(*world, 7.0f);
  EXPECT_EQ(stripRemoveSounds(), 2u) << "one sound per strip";
  EXPECT_EQ(view->currentApplicator(), tools[3]) << "the removal marks the cream";
  const Vec3 before = tools[3]->gameObject().transform().localPosition();
  run(*world, 0.1f);
  EXPECT_NE(tools[3]->gameObject().transform().localPosition(), before) << "the cream wiggles";
}

TEST_F(LegSpaViewTest, CreamDotsShowAndTheClosingSequenceFadesThemThenShowsNext) {
  view->setStep("Cream");
  release();
  ASSERT_EQ(view->currentApplicator(), tools[3]);
  touchLeft();
  view->onCreamMode(touchedArea);
  EXPECT_EQ(view->redDots->gameObject().transform().localScale(), Vec3(1, 1, 1));
  for (int i = 0; i < 50; ++i) view->onCreamMode(touchedArea);
  touch(view->rightLegCream);
  for (int i = 0; i < 50; ++i) view->onCreamMode(touchedArea);
  resetHearts();
  view->onCreamMode(touchedArea);
  EXPECT_EQ(mode(), "");
  EXPECT_EQ(tween::count(tools[3]->gameObject()), 0u) << "the last tool stops wiggling for good";
  EXPECT_TRUE(view->heartParticle->isPlaying()) << "hearts the moment both legs are done";

  run(*world, 0.9f);
  EXPECT_EQ(alpha(view->rightLegCream), 1) << "a moment to look first";
  run(*world, 0.5f);
  EXPECT_LT(alpha(view->redDots), 1);
  EXPECT_GT(alpha(view->redDots), 0);
  EXPECT_EQ(alpha(view->redDots), alpha(view->leftLegCream));
  run(*world, 1.4f);  // 100 ticks of one frame each
  EXPECT_LT(alpha(view->rightLegCream), 0.001f);
  EXPECT_FALSE(view->nextButton->activeSelf());
  run(*world, 0.3f);
  EXPECT_TRUE(view->nextButton->activeSelf()) << "Next follows the fade";
  EXPECT_FALSE(view->progressBarGO->activeSelf());

  // The tool resting on the faded legs creams nothing again.
  const float faded = alpha(view->rightLegCream);
  view->onCreamMode(touchedArea);
  EXPECT_EQ(alpha(view->rightLegCream), faded);
}

// The cream tool resting on the legs calls the operation at every physics step: the closing
// sequence runs once, so the creams fade once and stay gone, and Next shows once.
TEST_F(LegSpaViewTest, CreamRestingOnFullLegsClosesTheStepOnce) {
  view->setStep("Cream");
  view->rightLegCream->color.a = 1;
  view->leftLegCream->color.a = 0.99f;
  float lowest = 1;
  bool cameBack = false;
  for (float t = 0; t < 9.0f; t += FRAME) {
    view->onCreamMode(touchedArea);
    world->frame(FRAME);
    const float a = alpha(view->leftLegCream);
    cameBack = cameBack || a > lowest + 0.5f;
    lowest = std::min(lowest, a);
  }
  EXPECT_EQ(mode(), "");
  EXPECT_LT(alpha(view->leftLegCream), 0.001f);
  EXPECT_FALSE(cameBack) << "a second closing sequence would fade the creams in again";
  EXPECT_TRUE(view->nextButton->activeSelf());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(LegSpaViewTest, HandGuidePointsAtTheStepsMarkerOnlyBeforeEitherLegHasBegun) {
  struct Case {
    const char* mode;
    GameObject* LegSpaView::*marker;
    std::function<void()> untouched;  // the two legs as the step finds them
    std::function<void()> begun;      // one leg begun
  };
  auto set = [](Image* a, Image* b, float alphaA, float alphaB) {
    a->color.a = alphaA;
    b->color.a = alphaB;
  };
  const std::vector<Case> cases{
      {"Razor", &LegSpaView::razorLegPos, [&] { set(view->rightLegLongHair, view->leftLegLongHair, 1, 1); },
       [&] { set(view->rightLegLongHair, view->leftLegLongHair, 1, 0.99f); }},
      {"Wax", &LegSpaView::waxLegPos, [&] { set(view->rightLegShortHair, view->leftLegShortHair, 1, 1); },
       [&] { set(view->rightLegShortHair, view->leftLegShortHair, 0.99f, 1); }},
      {"Strip", &LegSpaView::stripLegPos, [&] { set(view->rightLegStrip, view->leftLegStrip, 0, 0); },
       [&] { set(view->rightLegStrip, view->leftLegStrip, 0, 1); }},
      {"Cream", &LegSpaView::creamLegPos, [&] { set(view->rightLegCream, view->leftLegCream, 0, 0); },
       [&] { set(view->rightLegCream, view->leftLegCream, 0.02f, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    view->setStep(c.mode);
    c.untouched();
    view->showHandGuide();
    EXPECT_TRUE(view->handGuide->activeSelf());
    EXPECT_EQ(view->handGuide->transform().position(), (view->*c.marker)->transform().position());
    run(*world, 1.7f);
    EXPECT_TRUE(view->handGuide->activeSelf());
    run(*world, 0.2f);
    EXPECT_FALSE(view->handGuide->activeSelf()) << "gone after 1.8 s";
    c.begun();
    view->showHandGuide();
    EXPECT_FALSE(view->handGuide->activeSelf()) << "the step has begun";
  }
  view->setStep("");
  view->showHandGuide();
  EXPECT_FALSE(view->handGuide->activeSelf());
}

TEST_F(LegSpaViewTest, AnUnsetPictureIsAnErrorNamingItAndTheOperationChangesNothing) {
  struct Case {
    const char* field;
    Image* LegSpaView::*picture;
    void (LegSpaView::*op)(GameObject*);
  };
  const std::vector<Case> cases{
      {"leftLegShortHair", &LegSpaView::leftLegShortHair, &LegSpaView::onRazorMode},
      {"rightLegWax", &LegSpaView::rightLegWax, &LegSpaView::onWaxMode},
      {"leftLegStrip", &LegSpaView::leftLegStrip, &LegSpaView::onStripMode},
      {"redDots", &LegSpaView::redDots, &LegSpaView::onCreamMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Image* kept = view->*c.picture;
    view->*c.picture = nullptr;
    view->setStep(stepOf(c.op));
    view->progressBar->fillAmount = 0.25f;
    const std::vector<float> before{alpha(view->leftLegLongHair), alpha(view->leftLegWax),
                                    alpha(view->rightLegStrip), alpha(view->leftLegCream)};
    log.clear();
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    (screen->*c.op)(touchedArea);
    EXPECT_TRUE(log.contains(std::string(c.field) + " is not set"));
    EXPECT_EQ(view->progressBar->fillAmount, 0.25f);
    const std::vector<float> after{alpha(view->leftLegLongHair), alpha(view->leftLegWax),
                                   alpha(view->rightLegStrip), alpha(view->leftLegCream)};
    EXPECT_EQ(after, before);
    view->*c.picture = kept;
  }
}

// The leg tools with their real component: the touched area's name reaches the screen once the
// enter listeners have run, and letting go of the strip tool starts the removal by name.
class LegToolsTest : public LegSpaViewTest {
 protected:
  GameObject* canvas = nullptr;

  // Runs after the base constructor, so the screen is active and started by the time tools and
  // areas are added to it.
  LegToolsTest() {
    canvas = &world->createObject("Canvas", root);
    canvas->addComponent<Canvas>();
  }
  game::ApplicatorListener& makeTool(const char* tag, const char* enterOp) {
    GameObject& tool = world->createObject(std::string(tag) + "Held", canvas);
    tool.setTag(tag);
    tool.addComponent<Image>();
    auto& listener = tool.addComponent<game::ApplicatorListener>();
    // The listener finds the operation by component and method name at run time, so a misspelt
    // name compiles. Enter and stay are bound to the same operation, which means entering an area
    // already counts as one call of treatment.
    listener.onEnterCollider.add({root->ref(), "LegSpaView", enterOp, {}});
    listener.onStayingCollider.add({root->ref(), "LegSpaView", enterOp, {}});
    return listener;
  }
  // The tag decides whether a tool treats the area as one of its own, and the name is what ends up
  // in whichLeg.
  BoxCollider& makeArea(const char* tag, const std::string& name) {
    GameObject& area = world->createObject(name, canvas);
    area.setTag(tag);
    return area.addComponent<BoxCollider>();
  }
};

// Bound beside the screen's operation: notes the area each call of the list was given.
class LegSeen : public Component {
 public:
  std::vector<std::string> seen;
  void Seen(GameObject* area) { seen.push_back(area ? area->name() : "(none)"); }
  static void describe(Describe<LegSeen>& d) { d.touchOperation("Seen", &LegSeen::Seen); }
};

TEST_F(LegToolsTest, EachLegToolPassesTheTouchedLegToItsStayingListAndNoneToItsEnterList) {
  Registry::global().add<LegSeen>("LegSeenForTest");
  struct Case {
    const char* tag;
    const char* op;
  };
  for (const Case& c : {Case{"Razor", "OnRazorMode"}, Case{"Wax", "OnWaxMode"}, Case{"Strip", "OnStripMode"},
                        Case{"Cream", "OnCreamMode"}}) {
    SCOPED_TRACE(c.tag);
    view->setStep(c.tag);
    game::ApplicatorListener& tool = makeTool(c.tag, c.op);
    auto& recorder = world->createObject("Recorder").addComponent<LegSeen>();
    tool.onEnterCollider.add({recorder.gameObject().ref(), "LegSeenForTest", "Seen", {}});
    tool.onStayingCollider.add({recorder.gameObject().ref(), "LegSeenForTest", "Seen", {}});
    BoxCollider& right = makeArea(c.tag, "RightLeg" + std::string(c.tag));
    BoxCollider& left = makeArea(c.tag, "LeftLeg" + std::string(c.tag));
    BoxCollider& foreign = makeArea("Oil", "Elsewhere");
    tool.onTriggerEnter(right);
    tool.onTriggerStay(right);
    tool.onTriggerStay(foreign);  // an area of another tag is no leg
    tool.onTriggerEnter(left);
    tool.onTriggerStay(left);
    const std::vector<std::string> seen{"(none)", "RightLeg" + std::string(c.tag), "(none)",
                                        "LeftLeg" + std::string(c.tag)};
    EXPECT_EQ(recorder.seen, seen);
  }
  // The strip's staying list names the leg in the log line the game writes.
  EXPECT_TRUE(log.contains("Which Leg RightLegStrip"));
}

TEST_F(LegToolsTest, TheRightLegsAreaNamedAsItsPictureTreatsTheRightLeg) {
  game::ApplicatorListener& razor = makeTool("Razor", "OnRazorMode");
  BoxCollider& area = makeArea("Razor", "RightLongHair");  // as the layout names it
  // The first touch goes to the left leg: the name is still empty when the enter listener runs, so
  // the left hair drops from 1 to 0.99. The stay call then finds "RightLongHair" recorded and
  // treats the right one. The test does not set a mode and relies on the screen opening with the
  // razor.
  razor.onTriggerEnter(area);
  razor.onTriggerStay(area);
  EXPECT_LT(alpha(view->rightLegLongHair), 1);
  EXPECT_EQ(alpha(view->leftLegLongHair), 0.99f) << "the enter call still saw no leg: the left one";
}

TEST_F(LegToolsTest, LettingGoOfTheStripToolPullsTheStripsOnlyAfterItWasTakenOut) {
  game::ApplicatorListener& strip = makeTool("Strip", "OnStripMode");
  bothStrips();
  view->setStep("Razor");  // pressed before its turn: it stays in its slot
  strip.onBeginDrag({});
  strip.onEndDrag({});
  run(*world, 6.0f);
  EXPECT_EQ(stripRemoveSounds(), 0u);
  EXPECT_EQ(view->rightLegStrip->gameObject().transform().position().y, 1);

  view->setStep("Strip");  // its turn: taken out and let go, twice in a row
  for (int i = 0; i < 2; ++i) {
    strip.onBeginDrag({});
    strip.onEndDrag({});
    run(*world, 0.5f);
  }
  run(*world, 6.0f);
  EXPECT_EQ(stripRemoveSounds(), 2u) << "each strip comes off once";
  EXPECT_LT(view->rightLegStrip->gameObject().transform().position().y, -8);
}

}  // namespace

namespace {

// The screen's real template: what the operations expect of it and what the tools need from it.
TEST(LegSpaTemplateTest, TheTemplateStartsAsTheScreenExpectsAndNamesTheRightLegsAreasAfterItsPictures) {
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  world->createObject("GameManager").addComponent<GameManager>();
  std::vector<std::string> errors;
  auto file = world->layouts().load("screens/LegSpa.json", errors);
  ASSERT_TRUE(file) << errors.front();
  GameObject* screen = world->instantiate(*file);
  ASSERT_TRUE(screen);
  auto* view = screen->getComponent<LegSpaView>();
  ASSERT_TRUE(view);

  struct Picture {
    const char* field;
    Image* image;
    float alpha;
  };
  // clang-format off
  const std::vector<Picture> pictures{
      {"rightLegLongHair", view->rightLegLongHair, 1}, {"leftLegLongHair", view->leftLegLongHair, 1},
      {"rightLegShortHair", view->rightLegShortHair, 0}, {"leftLegShortHair", view->leftLegShortHair, 0},
      {"rightLegWax", view->rightLegWax, 0}, {"leftLegWax", view->leftLegWax, 0},
      {"rightLegStrip", view->rightLegStrip, 0}, {"leftLegStrip", view->leftLegStrip, 0},
      {"rightLegCream", view->rightLegCream, 0}, {"leftLegCream", view->leftLegCream, 0},
  };
  // clang-format on
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.field);
    ASSERT_TRUE(p.image);
    EXPECT_EQ(p.image->color.a, p.alpha);
    ASSERT_TRUE(p.image->sprite) << "drawn";
  }
  ASSERT_TRUE(view->redDots);
  EXPECT_EQ(view->redDots->gameObject().transform().localScale(), Vec3(0, 0, 0)) << "hidden until the cream";
  for (GameObject* marker : {view->razorLegPos, view->waxLegPos, view->stripLegPos, view->creamLegPos})
    EXPECT_TRUE(marker);

  // One area per leg and step, tagged with the step; the right leg's bear the right pictures' names.
  struct Step {
    const char* mode;
    Image* rightPicture;
  };
  for (const Step& s : {Step{"Razor", view->rightLegLongHair}, Step{"Wax", view->rightLegWax},
                        Step{"Strip", view->rightLegStrip}, Step{"Cream", view->rightLegCream}}) {
    SCOPED_TRACE(s.mode);
    std::vector<const GameObject*> areas;
    world->forEachInTreeOrder([&](GameObject& o) {
      if (o.tag() == s.mode && o.getComponent<BoxCollider>() && !o.getComponent<game::ApplicatorListener>())
        areas.push_back(&o);
    });
    ASSERT_EQ(areas.size(), 2u);
    const size_t rightAreas = size_t(std::count_if(areas.begin(), areas.end(), [&](const GameObject* a) {
      return a->name() == s.rightPicture->gameObject().name();
    }));
    EXPECT_EQ(rightAreas, 1u);
    // The tray tool of the step, bound to the step's operation.
    const auto tool = std::find_if(view->applicatorsList.begin(), view->applicatorsList.end(),
                                   [&](const Image* t) { return t && t->gameObject().tag() == s.mode; });
    ASSERT_NE(tool, view->applicatorsList.end());
    auto* listener = (*tool)->gameObject().getComponent<game::ApplicatorListener>();
    ASSERT_TRUE(listener);
    EXPECT_FALSE(listener->onEnterCollider.absent()) << "present, so the tool's own sound plays";
    EXPECT_FALSE(listener->onStayingCollider.absent());
    auto* collider = (*tool)->gameObject().getComponent<BoxCollider>();
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->isTrigger);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

}  // namespace
