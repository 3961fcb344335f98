// The grown-ups' gate in front of every link: random taps and drags never get through it, a
// grown-up's answer does, and the build setting turns it off.

#include <gtest/gtest.h>

#include "engine/base/Links.h"
#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Ui.h"
#include "game/core/BuildSettings.h"
#include "game/screens/CharacterView.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/MainView.h"
#include "game/screens/ShellTestWorld.h"

namespace game {
namespace {

using testing::FRAME;
using testing::ShellWorld;

const std::string STORE = "market://details?id=com.sparklespa.kids";

// A point of the 1280 x 720 view (origin top left) over an object of the gate.
engine::Vec2 onScreen(const engine::GameObject& o) {
  const engine::Vec3 w = o.transform().position();
  const float perUnit = 720.0f / 10.0f;
  return {640 + w.x * perUnit, 360 - w.y * perUnit};
}

struct GatedWorld : ShellWorld {
  GatedWorld() { installLinkGate(*world); }
  GrownUpGate* gate() const { return world->findFirst<GrownUpGate>(); }
  void tapObject(const std::string& name) {
    engine::GameObject* o = gate()->gameObject().findChild(name);
    ASSERT_NE(o, nullptr) << name;
    const engine::Vec2 p = onScreen(*o);
    tap(p.x, p.y);
  }
  void answer(const std::vector<int>& digits) {
    for (int d : digits) tapObject("Key " + std::to_string(d));
    tapObject("Tick Button");
  }
};

TEST(GrownUpGateTest, AGrownUpsAnswerOpensTheLinkAndOnlyThen) {
  GatedWorld shell;
  shell.view<MainView>()->RateUs();
  shell.world->frame(FRAME);
  GrownUpGate* gate = shell.gate();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(shell.urls.opened.empty()) << "nothing leaves before the answer";
  const std::vector<int> digits = gate->answer();
  ASSERT_EQ(digits.size(), size_t(GrownUpGate::DIGITS));
  EXPECT_NE(gate->question->text.find(GrownUpGate::inWords(digits, shell.world->resources().strings())), std::string::npos) << gate->question->text;
  engine::LogCapture log;
  shell.answer(digits);
  shell.world->frame(FRAME);
  EXPECT_EQ(shell.urls.opened, std::vector<std::string>{STORE});
  EXPECT_TRUE(log.contains("link: open " + STORE));
  EXPECT_EQ(shell.gate(), nullptr) << "the popup went";
}

TEST(GrownUpGateTest, WrongAnswersStartOverAndTheThirdClosesTheGate) {
  GatedWorld shell;
  shell.view<MainView>()->OnPrivacyClick();
  shell.world->frame(FRAME);
  GrownUpGate* gate = shell.gate();
  ASSERT_NE(gate, nullptr);
  for (int wrong = 1; wrong <= GrownUpGate::TRIES; ++wrong) {
    SCOPED_TRACE("wrong answer " + std::to_string(wrong));
    ASSERT_EQ(shell.gate(), gate);
    const std::vector<int> digits = gate->answer();
    // The right first digit, then a wrong one: it starts over, nothing typed.
    gate->OnDigit(digits[0]);
    EXPECT_EQ(gate->typed->text.front(), char('0' + digits[0]));
    gate->OnDigit((digits[1] + 1) % 10);
    if (wrong < GrownUpGate::TRIES) {
      EXPECT_EQ(gate->typed->text, "_ _ _ _");
    }
    shell.world->frame(FRAME);
  }
  EXPECT_EQ(shell.gate(), nullptr) << "closed after the third";
  EXPECT_TRUE(shell.urls.opened.empty());
}

TEST(GrownUpGateTest, TheTickAloneTheCrossAndTheBackKeyNeverOpenTheLink) {
  struct Case {
    const char* name;
    std::function<void(GatedWorld&)> act;
  };
  const std::vector<Case> cases = {
      {"the tick with nothing typed", [](GatedWorld& s) { for (int i = 0; i < 3; ++i) s.tapObject("Tick Button"); }},
      {"the right digits without the tick, then the cross",
       [](GatedWorld& s) {
         for (int d : s.gate()->answer()) s.tapObject("Key " + std::to_string(d));
         s.tapObject("Cross Button");
       }},
      {"the back key", [](GatedWorld& s) { s.back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GatedWorld shell;
    shell.view<MainView>()->RateUs();
    shell.world->frame(FRAME);
    ASSERT_NE(shell.gate(), nullptr);
    c.act(shell);
    shell.world->frame(FRAME);
    EXPECT_EQ(shell.gate(), nullptr);
    EXPECT_TRUE(shell.urls.opened.empty());
  }
}

TEST(GrownUpGateTest, OnTheMainMenuTheBackKeyClosesTheGateAndNotMore) {
  GatedWorld shell;
  MainView* menu = shell.view<MainView>();
  menu->RateUs();
  shell.world->frame(FRAME);
  engine::LogCapture log;
  shell.back();
  EXPECT_EQ(shell.gate(), nullptr);
  EXPECT_FALSE(menu->quitPopup->activeSelf()) << "one press, one popup closed";
  EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), 0u);
  shell.back();
  EXPECT_TRUE(menu->quitPopup->activeSelf()) << "the next press is the menu's again";
}

TEST(GrownUpGateTest, TenThousandRandomTapsAndDragsNeverPass) {
  GatedWorld shell;
  MainView* menu = shell.view<MainView>();
  engine::Random rng(20261223);
  int gatesShown = 0;
  auto ensureGate = [&] {
    if (shell.gate()) return;
    menu->RateUs();
    shell.world->frame(FRAME);
    ++gatesShown;
  };
  auto point = [&] { return engine::Vec2{rng.range(0.0f, 1279.0f), rng.range(0.0f, 719.0f)}; };
  for (int i = 0; i < 10000; ++i) {
    ensureGate();
    ASSERT_NE(shell.gate(), nullptr);
    const engine::Vec2 a = point();
    engine::Input& input = shell.world->input();
    input.pushPointerDown({a.x, 720 - a.y});
    shell.world->frame(FRAME);
    if (rng.range(0, 3) == 0) {  // a drag of a few moves
      const engine::Vec2 b = point();
      for (int k = 1; k <= 3; ++k) {
        input.pushPointerMove({a.x + (b.x - a.x) * k / 3, 720 - (a.y + (b.y - a.y) * k / 3)});
        shell.world->frame(FRAME);
      }
      input.pushPointerUp({b.x, 720 - b.y});
    } else {
      input.pushPointerUp({a.x, 720 - a.y});
    }
    shell.world->frame(FRAME);
    ASSERT_TRUE(shell.urls.opened.empty()) << "passed after " << i + 1 << " random gestures";
  }
  EXPECT_EQ(shell.onShow(), "MainMenu") << "nothing under the gate was touched";
  // Seeded: 307 gates were shown and closed by wrong keys or the cross, so the gestures did
  // reach its buttons, again and again.
  EXPECT_GT(gatesShown, 100);
}

TEST(GrownUpGateTest, EveryLinkOutWaitsAtTheGateAndTheBuildSettingTurnsItOff) {
  struct Case {
    const char* link;
    std::function<void(ShellWorld&)> ask;
  };
  const std::vector<Case> cases = {
      {"main menu rate us", [](ShellWorld& s) { s.view<MainView>()->RateUs(); }},
      {"main menu privacy", [](ShellWorld& s) { s.view<MainView>()->OnPrivacyClick(); }},
      {"character rate us",
       [](ShellWorld& s) {
         s.show(GameScene::CHARACTER);
         s.view<CharacterView>()->RateUsClicked();
       }},
      {"the third visit",
       [](ShellWorld& s) {
         for (int i = 0; i < 3; ++i) s.show(GameScene::CHARACTER);
       }},
  };
  const BuildSettings saved = BuildSettings::current();
  for (bool gateOn : {true, false}) {
    BuildSettings settings = saved;
    settings.grownUpGate = gateOn;
    BuildSettings::setCurrent(settings);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.link) + (gateOn ? ", gate on" : ", gate off"));
      ShellWorld shell;
      installLinkGate(*shell.world);
      c.ask(shell);
      shell.world->frame(FRAME);
      EXPECT_EQ(shell.world->findFirst<GrownUpGate>() != nullptr, gateOn);
      EXPECT_EQ(shell.urls.opened.size(), gateOn ? 0u : 1u);
    }
  }
  BuildSettings::setCurrent(saved);
}

}  // namespace
}  // namespace game
