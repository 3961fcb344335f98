// The body spa screen on its real template in the game scene: the mask, towel, stone and oil
// steps with their exact call counts and bar values, the stone table, the delayed removal of the
// stones and arrival of the massage hands, the hand guide, the bar's shorter first wait and Next.

#include "game/treatments/BodySpaView.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"

using namespace engine;
using game::BodySpaView;
using game::GameManager;
using game::GameScene;
using game::NavigationManager;
using game::testing::FRAME;
using game::testing::run;

namespace {

// Works on the real screen inside the loaded game scene. The tests call the view's step methods
// directly, or push pointer events, and read the results from the view's own images, bar and
// particles.
class BodySpaViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world->loadScene(1));
    world->frame(FRAME);
    nav = world->service<NavigationManager>();
    gm = world->service<GameManager>();
    ASSERT_TRUE(nav && gm);
    openScreen();
  }

  // A fresh copy of the screen from its template, as navigation builds it.
  void openScreen() {
    nav->replaceScene(GameScene::BODYSPA);
    world->frame(FRAME);  // the screen starts
    ASSERT_TRUE(nav->runningScene());
    view = nav->runningScene()->getComponent<BodySpaView>();
    ASSERT_TRUE(view) << "the body spa template carries its screen";
    ASSERT_EQ(view->stones.size(), 4u);
    // Messages from loading the scene and building the screen are dropped here, so the error
    // counts in the tests cover only what the test itself did.
    log.clear();
  }

  // A press and a lift near the screen's corner, each with a frame of its own. The tests use it
  // for what starts on a pointer release: the current tool's wiggle and the draining of a full
  // bar.
  void release() {
    world->input().pushPointerDown({5, 5});
    world->frame(FRAME);
    world->input().pushPointerUp({5, 5});
    world->frame(FRAME);
  }
  // An unset step reads "(unset)", which keeps it apart from the empty string that the view holds
  // once the oil, its last step, is done.
  std::string mode() const { return view->step().value_or("(unset)"); }
  float fill() const { return view->progressBar->fillAmount; }
  static float alpha(const Image* image) { return image->color.a; }
  // Counts from 0, in step with the view's stones and STONE_SPOTS: hint(2) is hint3, beside
  // stones[2] and "Stone3".
  Image* hint(int i) const {
    return std::vector{view->hint1, view->hint2, view->hint3, view->hint4}[size_t(i)];
  }
  // Hearts played from now on: stopped and cleared first, so a second play shows too.
  void resetHearts() {
    view->heartParticle->stop();
    view->heartParticle->clear();
  }
  // The stone tool's staying list passes the spot under it: an area of that name, or none.
  void layStone(const std::optional<std::string>& spot) {
    GameObject* area = nullptr;
    if (spot) {
      // An area is created only at the first use of its name and reused afterwards, so laying
      // "Stone3" twice passes the same object both times, as a stone resting on its spot would.
      // The world owns the objects; the map only points at them.
      auto [it, made] = spots.try_emplace(*spot, nullptr);
      if (made) it->second = &world->createObject(*spot);
      area = it->second;
    }
    view->onStoneMode(area);
  }
  std::map<std::string, GameObject*> spots;
  // The fourth spot completes the step, so on return the view is already at "Oil" and the removal
  // of the stones is pending.
  void layAllStones() {
    view->setStep("Stone");
    for (const char* spot : BodySpaView::STONE_SPOTS) layStone(spot);
  }
  Image* tool(const char* tag) const {
    for (Image* t : view->applicatorsList)
      if (t->gameObject().tag() == tag) return t;
    return nullptr;
  }

  // Declared before the world and therefore destroyed after it, so the capture is still in place
  // while the world is torn down.
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  NavigationManager* nav = nullptr;
  GameManager* gm = nullptr;
  BodySpaView* view = nullptr;
};

TEST_F(BodySpaViewTest, TheTemplateStartsOnTheMaskWithEverythingStillToDo) {
  EXPECT_EQ(mode(), "BodyMask");
  EXPECT_EQ(alpha(view->bodyMask), 0);
  for (Image* stone : view->stones) {
    EXPECT_EQ(alpha(stone), 0);
    EXPECT_TRUE(stone->gameObject().activeInHierarchy());
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(hint(i)->gameObject().activeSelf());
    // The stone spots carry the names the stone tool writes, tagged with the stone's mode.
    const GameObject* spot = view->stones[size_t(i)]->gameObject().parent();
    EXPECT_EQ(spot->name(), BodySpaView::STONE_SPOTS[i]);
    EXPECT_EQ(spot->tag(), "Stone");
  }
  // The oil's progress is kept in its scale, not in its alpha as with the mask and the stones:
  // zero in x and y means not poured yet.
  EXPECT_EQ(view->oil->gameObject().transform().localScale(), Vec3(0, 0, 1));
  EXPECT_FALSE(view->swipe->gameObject().activeSelf());
  EXPECT_FALSE(view->nextButton->activeSelf());
  EXPECT_EQ(fill(), 0);
  std::vector<std::string> tags;
  for (Image* t : view->applicatorsList) tags.push_back(t->gameObject().tag());
  EXPECT_EQ(tags, (std::vector<std::string>{"BodyMask", "Towel", "Stone", "Oil"}));
}

// The odd 101 comes from float rounding: 0.01f added a hundred times gives about 0.9999993, just
// short of 1, so one more call is needed. A change of the step size or of the way it is summed
// moves this count.
TEST_F(BodySpaViewTest, MaskAndTowelTake101CallsEachAndEveryAdvancingCallAddsAHundredthToTheBar) {
  struct Step {
    const char* name;
    const char* mode;
    const char* nextMode;
    void (BodySpaView::*op)();
    float doneAlpha;
  };
  // The order matters: the towel wipes off the full mask that the first row leaves behind, going
  // from alpha 1 down to 0.
  const std::vector<Step> steps{{"mask", "BodyMask", "Towel", &BodySpaView::onBodyMaskMode, 1},
                                {"towel", "Towel", "Stone", &BodySpaView::onTowelMode, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    view->setStep(s.mode);
    // The mask step leaves the bar at 1, so it is emptied before the towel's calls are counted.
    view->progressBar->fillAmount = 0;
    float expectedFill = 0;
    // GCC 12's -fsanitize=vptr misreads a member-function pointer called on a fixture member
    // (docs/reliability.md).
    auto* const screen = view;
    for (int call = 1; call <= 100; ++call) {
      (screen->*s.op)();
      // Summed call by call instead of computed as call * 0.01f, so that it rounds as the bar does
      // and the two can be compared exactly.
      expectedFill += 0.01f;
      ASSERT_EQ(mode(), s.mode) << "completed early, at call " << call;
      ASSERT_EQ(fill(), expectedFill) << "call " << call;
    }
    EXPECT_NE(alpha(view->bodyMask), s.doneAlpha);
    resetHearts();
    (screen->*s.op)();
    EXPECT_EQ(mode(), s.nextMode);
    EXPECT_EQ(alpha(view->bodyMask), s.doneAlpha);
    // The last call ends at exactly 1, although another hundredth on top of the hundred before
    // would come to about 1.01.
    EXPECT_EQ(fill(), 1);
    EXPECT_TRUE(view->heartParticle->isPlaying());
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The brush or the towel resting on the body once its step is done changes nothing more; the
// towel's completion lights the four stone spots, which glow until their stones are laid.
TEST_F(BodySpaViewTest, AFinishedMaskOrWipeChangesNothingMoreAndTheWipeLightsTheStoneSpots) {
  for (int i = 0; i < 101; ++i) view->onBodyMaskMode();
  ASSERT_EQ(mode(), "Towel");
  // An arbitrary level that is neither empty nor full: one stray advancing call would show as
  // 0.26, and a second completion as 1.
  view->progressBar->fillAmount = 0.25f;
  resetHearts();
  view->onBodyMaskMode();
  EXPECT_EQ(fill(), 0.25f) << "a full mask changes nothing";
  EXPECT_EQ(mode(), "Towel");
  EXPECT_FALSE(view->heartParticle->isPlaying());

  // Checked before the wipe, so that the glow found after it can only come from the towel's calls.
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(hint(i)->gameObject().activeSelf());
  for (int i = 0; i < 101; ++i) view->onTowelMode();
  ASSERT_EQ(mode(), "Stone");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(hint(i)->gameObject().activeSelf()) << "spot " << i + 1 << " glows";
  view->progressBar->fillAmount = 0.5f;
  resetHearts();
  for (int again = 0; again < 50; ++again) view->onTowelMode();
  EXPECT_EQ(fill(), 0.5f);
  EXPECT_EQ(mode(), "Stone");
  EXPECT_FALSE(view->heartParticle->isPlaying());
}

TEST_F(BodySpaViewTest, EachNewStoneAddsAFifthAndHidesItsHintWhileALaidOneOrAnUnknownSpotAddsNothing) {
  view->setStep("Stone");
  for (int i = 0; i < 4; ++i) hint(i)->gameObject().setActive(true);  // as the hand guide shows them
  // The rows are played in order on one screen and the bar carries over, so fillAfter is the
  // running total: "Stone3" brings it to 0.2, "Stone1" to 0.4 and "Stone2" to 0.6, with the
  // touches between adding nothing. Moving a row changes the totals of those around it.
  struct Touch {
    std::optional<std::string> spot;
    int laidStone;  // -1: nothing is laid
    float fillAfter;
  };
  const std::vector<Touch> touches{
      {std::nullopt, -1, 0},                        // the stone tool has touched nothing yet
      {"Stone3", 2, 0.2f},   {"Stone3", -1, 0.2f},  // already there
      {"stone1", -1, 0.2f},                         // names are compared exactly
      {"Stone5", -1, 0.2f},  {"Stone", -1, 0.2f},  {"Stone1", 0, 0.4f},
      {"Stone2", 1, 0.6f},   {"Stone1", -1, 0.6f},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.spot.value_or("(unset)"));
    // The alphas before the touch are kept so that every stone except the one being laid can be
    // checked for no change at all, including those laid by earlier rows.
    std::vector<float> before;
    for (Image* s : view->stones) before.push_back(alpha(s));
    layStone(t.spot);
    EXPECT_NEAR(fill(), t.fillAfter, 1e-6);
    for (int i = 0; i < 4; ++i) {
      const bool laidNow = i == t.laidStone;
      EXPECT_EQ(alpha(view->stones[size_t(i)]), laidNow ? 1.0f : before[size_t(i)]) << "stone " << i;
      if (laidNow) {
        EXPECT_FALSE(hint(i)->gameObject().activeSelf()) << "its hint goes with it";
      }
    }
    EXPECT_EQ(mode(), "Stone");
  }
  // No row touches "Stone4", so only three stones lie here. That is also why no removal may be
  // pending yet.
  EXPECT_TRUE(hint(3)->gameObject().activeSelf()) << "the spot still to do keeps its hint";
  EXPECT_FALSE(view->isInvoking("RemoveStones"));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(BodySpaViewTest, TheFourthStoneSteamsFillsTheBarAndTwoSecondsLaterTheStonesGoWithHearts) {
  view->setStep("Stone");
  for (int i = 0; i < 4; ++i) hint(i)->gameObject().setActive(true);
  for (int i = 0; i < 3; ++i) layStone(BodySpaView::STONE_SPOTS[i]);
  // Three stones make three fifths. A plain fifth for the fourth would give only 0.8, so the full
  // bar checked below shows that completing the step fills it.
  EXPECT_NEAR(fill(), 0.6f, 1e-6);
  EXPECT_FALSE(view->smokeParticle->isPlaying());
  layStone("Stone4");
  EXPECT_TRUE(view->smokeParticle->isPlaying());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(hint(i)->gameObject().activeSelf());
  EXPECT_EQ(mode(), "Oil");
  EXPECT_EQ(fill(), 1);
  // Cleared after the step's completion, so hearts seen later belong to the removal. The two runs
  // then bracket the 2 s wait: nothing at 1.9 s, done by 2.1 s.
  resetHearts();
  run(*world, 1.9f);
  for (Image* s : view->stones) EXPECT_TRUE(s->gameObject().activeSelf()) << "they lie there 2 s";
  EXPECT_FALSE(view->heartParticle->isPlaying());
  run(*world, 0.2f);
  for (Image* s : view->stones) EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_TRUE(view->heartParticle->isPlaying());
}

TEST_F(BodySpaViewTest, CallsAfterTheFourthStoneChangeNothingAndTheStonesGoOnce) {
  layAllStones();
  ASSERT_EQ(mode(), "Oil");
  // Half of the 2 s wait passes before the repeated calls. If one of them started the wait anew,
  // the stones would go only about 3 s after the fourth was laid, and the check at about 2.1 s
  // would still find them.
  run(*world, 1.0f);
  view->progressBar->fillAmount = 0.3f;
  view->smokeParticle->stop();
  view->smokeParticle->clear();
  for (int call = 0; call < 50; ++call) layStone("Stone2");  // the stone resting on its spot
  EXPECT_FALSE(view->smokeParticle->isPlaying());
  EXPECT_EQ(mode(), "Oil");
  EXPECT_EQ(fill(), 0.3f);
  run(*world, 1.1f);  // the removal, 2 s after the fourth stone
  for (Image* s : view->stones) EXPECT_FALSE(s->gameObject().activeSelf());
  resetHearts();
  // Long enough for a second removal to show itself, had one of the fifty calls scheduled it.
  run(*world, 3.0f);
  EXPECT_FALSE(view->heartParticle->isPlaying()) << "no second removal";
  EXPECT_FALSE(view->isInvoking("RemoveStones"));
}

TEST_F(BodySpaViewTest, TheOilIsDoneAtItsFirstCallAndASecondLaterTheHandsBounceDownAndTheSwipeShows) {
  view->setStep("Oil");
  release();  // the oil bottle is marked: it wiggles
  Image* bottle = tool("Oil");
  ASSERT_EQ(view->currentApplicator(), bottle);
  ASSERT_GT(tween::count(bottle->gameObject()), 0u);
  Transform& hands = view->massageHands->transform();
  const Vec3 handsFrom = hands.position();
  const float endY = view->massageHandsEndPoint->transform().position().y;
  // The share of the way covered is later divided by this distance, so it has to be clearly above
  // zero for that figure to mean anything.
  ASSERT_GT(handsFrom.y - endY, 1.0f) << "the hands wait well above their end point";

  view->onOilMode();
  EXPECT_EQ(view->oil->gameObject().transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(mode(), "");
  EXPECT_EQ(tween::count(bottle->gameObject()), 0u) << "the last tool stops wiggling for good";
  EXPECT_TRUE(view->isInvoking("MassageHands"));
  view->onOilMode();  // later calls find the oil at full size
  view->onOilMode();
  // The times add up from the first oil call: at 0.95 s the hands still wait, at 1.05 s the swipe
  // shows, and at 1.55 s the move is about 0.55 s old. The last run goes to 2.25 s, past the end
  // at about 2.1 s.
  run(*world, 0.95f);
  EXPECT_EQ(hands.position(), handsFrom);
  EXPECT_FALSE(view->swipe->gameObject().activeSelf());
  run(*world, 0.1f);
  EXPECT_TRUE(view->swipe->gameObject().activeSelf());
  run(*world, 0.5f);  // about half of the 1.1 s move
  // 0 is the starting height and 1 the end point. An even move would be near 0.5 here, so staying
  // below 0.4 tells the slow start of the easing from a linear one.
  const float covered = (handsFrom.y - hands.position().y) / (handsFrom.y - endY);
  EXPECT_GT(covered, 0.0f);
  EXPECT_LT(covered, 0.4f) << "a bounce in starts slowly";
  EXPECT_EQ(hands.position().x, handsFrom.x);
  run(*world, 0.7f);
  EXPECT_FLOAT_EQ(hands.position().y, endY);
  EXPECT_EQ(hands.position().x, handsFrom.x);
  EXPECT_FALSE(view->isInvoking("MassageHands")) << "one arrival only, whatever the later calls";
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(BodySpaViewTest, HandGuidePointsAtTheStepsSpotOnlyWhileItIsUntouched) {
  // Each case sets a step, alters one thing through prepare and then asks for the guide. The
  // marker is a member pointer because every case opens a new screen, so an object's address taken
  // up front would be out of date. The hints flag is true only where the guide is expected at the
  // stones.
  struct Case {
    const char* name;
    const char* mode;
    void (*prepare)(BodySpaView&);
    GameObject* BodySpaView::*marker;  // null: no guide
    bool hints;
  };
  auto noop = [](BodySpaView&) {};
  // clang-format off
  const std::vector<Case> cases{
      {"fresh mask", "BodyMask", noop, &BodySpaView::maskBodyPos, false},
      {"mask begun", "BodyMask", [](BodySpaView& v) { v.bodyMask->color.a = 0.01f; }, nullptr, false},
      {"towel on a full mask", "Towel", [](BodySpaView& v) { v.bodyMask->color.a = 1; }, &BodySpaView::towelBodyPos, false},
      {"towel begun", "Towel", [](BodySpaView& v) { v.bodyMask->color.a = 0.99f; }, nullptr, false},
      {"stones", "Stone", noop, &BodySpaView::stoneBodyPos, true},
      {"stones with one laid", "Stone", [](BodySpaView& v) { v.stones[1]->color.a = 1; }, &BodySpaView::stoneBodyPos,
       true},
      {"stones taken away", "Stone", [](BodySpaView& v) { v.stones[0]->gameObject().setActive(false); }, nullptr, false},
      {"stone picture switched off", "Stone", [](BodySpaView& v) { v.stones[2]->setEnabled(false); }, nullptr, false},
      {"fresh oil", "Oil", noop, &BodySpaView::oilBodyPos, false},
      {"oil poured", "Oil", [](BodySpaView& v) { v.oil->gameObject().transform().setLocalScale({1, 1, 1}); }, nullptr,
       false},
      {"oil half set", "Oil", [](BodySpaView& v) { v.oil->gameObject().transform().setLocalScale({0, 1, 1}); }, nullptr,
       false},
      {"done", "", noop, nullptr, false},
      {"another screen's step", "LipBam", noop, nullptr, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openScreen();  // a fresh screen for each case
    view->setStep(c.mode);
    c.prepare(*view);
    view->showHandGuide();
    EXPECT_EQ(view->handGuide->activeSelf(), c.marker != nullptr);
    if (c.marker) {
      EXPECT_EQ(view->handGuide->transform().position(), (view->*c.marker)->transform().position());
    }
    // A new screen starts with its hints hidden and setStep comes before the guide, so hints lit
    // here belong to the stone step's guide. One laid stone does not stop them: all four light
    // again.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hint(i)->gameObject().activeSelf(), c.hints) << "hint " << i + 1;
    run(*world, 1.85f);
    EXPECT_FALSE(view->handGuide->activeSelf()) << "gone after 1.8 s";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hint(i)->gameObject().activeSelf(), c.hints) << "the hints stay";
  }
}

TEST_F(BodySpaViewTest, AFullBarDrainsAfterItsShorterFirstWait) {
  view->progressBar->fillAmount = 1;
  release();
  // Brackets the first wait between two checks: still full 0.55 s after the release, already
  // falling 0.1 s later. The exact moment is left open, as is a small remainder at the end.
  run(*world, 0.55f);
  EXPECT_EQ(fill(), 1);
  run(*world, 0.1f);
  EXPECT_LT(fill(), 1);
  run(*world, 2.0f);
  EXPECT_NEAR(fill(), 0, 0.02f);
}

TEST_F(BodySpaViewTest, NextCheersAndGoesBackToTheCharacterScreenWithoutAnAdvert) {
  // A cast to a reference throws if the world's audio is not the headless one, so the test fails
  // here instead of counting calls that were never recorded.
  auto& audio = dynamic_cast<HeadlessAudio&>(world->audio());
  // Sounds played while the scene and the screen were set up are forgotten, so only those that
  // follow the Next are counted.
  audio.calls.clear();
  view->nextButtonClick();
  world->frame(FRAME);
  ASSERT_TRUE(nav->runningScene());
  EXPECT_EQ(nav->runningScene()->name(), "Character");
  const auto cheers = std::count_if(audio.calls.begin(), audio.calls.end(), [](const std::string& c) {
    return c.find("Voice") != std::string::npos;
  });
  EXPECT_EQ(cheers, 2) << "the Next's cheer, then the finale's greeting on the character screen";
  EXPECT_TRUE(log.contains("finale: the round is done"));
  EXPECT_FALSE(log.contains("ShowGameStateAd")) << "no advert is asked for";
}

// The looping tools, taken from the tray by the pointer onto their area on the body: their sound
// plays from the first touch and stops when they are let go, and when the screen is left with
// the tool still in the hand.
TEST_F(BodySpaViewTest, ALoopingToolsSoundStopsWhenItIsLetGoAndWhenTheScreenIsLeft) {
  // The sound is a member pointer, resolved on the world's SoundManager once the case runs. The
  // tool's tag serves both to find it in the tray and as the step to set, since the two are
  // spelled the same.
  struct Case {
    const char* tool;
    const char* area;
    engine::AudioSource* game::SoundManager::*sound;
  };
  const std::vector<Case> cases{{"BodyMask", "Mask Area", &game::SoundManager::maskSound},
                                {"Towel", "Mask Area", &game::SoundManager::towelSound},
                                {"Oil", "Oil Area", &game::SoundManager::oilSound}};
  auto screenOf = [&](const GameObject& o) {
    const Vec3 s = world->mainCameraView().worldToScreen(o.transform().position());
    return Vec2{s.x, s.y};
  };
  // Every tool goes through both endings: first let go over its area, then still held while the
  // screen is replaced.
  for (const bool leave : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.tool) + (leave ? ", screen left" : ", let go"));
      openScreen();
      view->setStep(c.tool);
      Image* t = tool(c.tool);
      ASSERT_TRUE(t);
      GameObject* area = view->gameObject().find(std::string("Character/") + c.area);
      ASSERT_TRUE(area);
      // The finger goes where the tool's working part lies on the middle of the area.
      const Vec2 offset = t->gameObject().getComponent<BoxCollider>()->offset;
      const Vec2 from = screenOf(t->gameObject());
      const Vec2 to = screenOf(*area) - offset;
      world->input().pushPointerDown(from);
      world->frame(FRAME);
      world->input().pushPointerMove(from + Vec2{-20, 0});
      world->frame(FRAME);
      world->input().pushPointerMove(to);
      run(*world, 0.1f);
      // The source is looked up through the manager, not the screen, because it is read again
      // after the screen has been replaced.
      engine::AudioSource* source = world->service<game::SoundManager>()->*c.sound;
      ASSERT_TRUE(source);
      EXPECT_TRUE(source->isPlaying()) << "the tool touches its area";
      if (leave)
        nav->replaceScene(GameScene::CHARACTER);
      else
        world->input().pushPointerUp(to);
      world->frame(FRAME);
      world->frame(FRAME);
      EXPECT_FALSE(source->isPlaying());
      // When the screen was left, the finger is still down. It is lifted here so that the next
      // case starts with a new press; in the other ending the lift has already been sent.
      if (leave) world->input().pushPointerUp(to);
      world->frame(FRAME);
    }
  }
}

}  // namespace
