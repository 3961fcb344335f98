// The grown-ups' gate in front of every link: random taps and drags never get through it, a
// grown-up's answer does, and the build setting turns it off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/base/Links.h"
#include "engine/base/Random.h"
#include "engine/base/SecretDigits.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Ui.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/fx/TakeScreenshot.h"
#include "game/screens/CharacterView.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/MainView.h"
#include "game/screens/ShellTestWorld.h"

namespace game {
namespace {

using testing::FRAME;
using testing::ShellWorld;

// Meets the gate as a player does: a link is asked for, the gate goes up, and taps, digits or the
// back key decide whether the link reaches shell.urls.opened. GatedWorld installs the gate and
// taps its buttons by name, while some tests call onDigit, onTick and onClose directly. A frame is
// usually run after asking and again after answering, before the gate is looked for. The digits
// come from a SecretDigits source, seeded where the questions must repeat, and the tests read the
// wanted ones with answer().
const std::string STORE = "market://details?id=com.sparklespa.kids";

// A point of the 1280 x 720 view (origin top left) over an object of the gate.
engine::Vec2 onScreen(const engine::GameObject& o) {
  // The view is 10 units high, so one unit is 72 pixels, measured from the centre at (640, 360).
  // The y axis is flipped, because on the screen it grows downwards: an object at (1, 2) lies at
  // (712, 216).
  const engine::Vec3 w = o.transform().position();
  const float perUnit = 720.0f / 10.0f;
  return {640 + w.x * perUnit, 360 - w.y * perUnit};
}

struct GatedWorld : ShellWorld {
  // Without digits of its own, a test hands a null source to installLinkGate. Such tests take the
  // wanted digits from the gate and expect no fixed ones.
  explicit GatedWorld(std::shared_ptr<engine::SecretDigits> digits = nullptr) {
    installLinkGate(*world, std::move(digits));
  }
  // Searched for at each call and null when no gate is up. The two helpers below need a gate on
  // show.
  GrownUpGate* gate() const { return world->findFirst<GrownUpGate>(); }
  void tapObject(const std::string& name) {
    engine::GameObject* o = gate()->gameObject().findChild(name);
    // ASSERT_NE leaves only this helper, so the calling test goes on even when the object is not
    // found.
    ASSERT_NE(o, nullptr) << name;
    const engine::Vec2 p = onScreen(*o);
    tap(p.x, p.y);
  }
  // Goes through the real buttons, one tap for each digit and then the tick. Without the tick the
  // right digits open nothing.
  void answer(const std::vector<int>& digits) {
    for (int d : digits) tapObject("Key " + std::to_string(d));
    tapObject("Tick Button");
  }
};

TEST(GrownUpGateTest, AGrownUpsAnswerOpensTheLinkAndOnlyThen) {
  GatedWorld shell;
  shell.view<MainView>()->rateUs();
  shell.world->frame(FRAME);
  GrownUpGate* gate = shell.gate();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(shell.urls.opened.empty()) << "nothing leaves before the answer";
  const std::vector<int> digits = gate->answer();
  ASSERT_EQ(digits.size(), size_t(GrownUpGate::DIGITS));
  // The question on show has to spell out the same digits that the gate expects, in the words of
  // the current language.
  EXPECT_NE(gate->question->text.find(GrownUpGate::inWords(digits, shell.world->resources().strings())),
            std::string::npos)
      << gate->question->text;
  engine::LogCapture log;
  shell.answer(digits);
  shell.world->frame(FRAME);
  // Comparing the whole list also rules out that the link was opened twice.
  EXPECT_EQ(shell.urls.opened, std::vector<std::string>{STORE});
  EXPECT_TRUE(log.contains("link: open " + STORE));
  EXPECT_EQ(shell.gate(), nullptr) << "the popup went";
}

// A wrong key (or the tick before the answer is whole) shakes the typed row in the wrong colour
// with a soft sound, the keys waiting meanwhile; then new digits, nothing typed. The third wrong
// answer closes the gate.
TEST(GrownUpGateTest, AWrongKeyShakesTheRowWithASoundThenAsksNewDigitsAndTheThirdCloses) {
  // The digits are not written in the table: `wrong` makes its mistake from the gate's current
  // answer, and `shown` works out the row from that same answer.
  struct Case {
    const char* name;
    std::function<void(GrownUpGate&)> wrong;                    // a wrong answer, from a fresh question
    std::function<std::string(const std::vector<int>&)> shown;  // the row while it shakes, from the answer
  };
  const std::vector<Case> cases{
      {"a right digit, then a wrong one",
       [](GrownUpGate& g) {
         g.onDigit(g.answer()[0]);
         // One more, modulo 10, always differs from the right digit and stays a digit: 7 gives 8,
         // and 9 gives 0.
         g.onDigit((g.answer()[1] + 1) % 10);
       },
       [](const std::vector<int>& a) {
         // For the answer 4 7 1 2 the row reads "4 8 _ _": the right digit, the wrong one beside
         // it, and two places still blank.
         return std::string{char('0' + a[0]), ' ', char('0' + (a[1] + 1) % 10), ' ', '_', ' ', '_'};
       }},
      {"a wrong first digit", [](GrownUpGate& g) { g.onDigit((g.answer()[0] + 5) % 10); },
       [](const std::vector<int>& a) { return std::string{char('0' + (a[0] + 5) % 10)} + " _ _ _"; }},
      {"the tick after two right digits",
       [](GrownUpGate& g) {
         // Both digits are right but two are still to come, so it is the tick that makes this
         // answer wrong.
         g.onDigit(g.answer()[0]);
         g.onDigit(g.answer()[1]);
         g.onTick();
       },
       [](const std::vector<int>& a) {
         return std::string{char('0' + a[0]), ' ', char('0' + a[1])} + " _ _";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixed seed gives the same questions in every run, so the check that they all differ cannot
    // fail by chance.
    GatedWorld shell(engine::SecretDigits::fromSeed(11));
    auto& audio = dynamic_cast<engine::HeadlessAudio&>(shell.world->audio());
    shell.view<MainView>()->onPrivacyClick();
    shell.world->frame(FRAME);
    GrownUpGate* gate = shell.gate();
    ASSERT_NE(gate, nullptr);
    const engine::Color restColour = gate->typed->color;
    const engine::Vec3 restPlace = gate->typed->gameObject().transform().localPosition();
    // A set drops repeats, so it reaches the size of TRIES only if every question was new. The
    // first goes in here, and the others after each shake but the last.
    std::set<std::vector<int>> asked{gate->answer()};
    for (int wrong = 1; wrong <= GrownUpGate::TRIES; ++wrong) {
      SCOPED_TRACE("wrong answer " + std::to_string(wrong));
      ASSERT_EQ(shell.gate(), gate);
      const std::vector<int> before = gate->answer();
      // Only sounds from here on count, so the one from an earlier mistake cannot satisfy the
      // check.
      const size_t calls = audio.calls.size();
      c.wrong(*gate);
      EXPECT_NE(std::find(audio.calls.begin() + long(calls), audio.calls.end(), "oneshot Game/GateWrong 1"),
                audio.calls.end())
          << "the soft sound";
      EXPECT_TRUE(gate->shaking());
      EXPECT_EQ(gate->typed->text, c.shown(before)) << "the wrong key shows while the row shakes";
      EXPECT_NE(gate->typed->color, restColour) << "in the wrong colour";
      // The keys wait while it shakes: the right answer now opens nothing.
      for (int d : before) gate->onDigit(d);
      gate->onTick();
      float furthest = 0;
      // Ends two frames before the shake does, so the row is still shaking when the question is
      // compared below. The run after that covers the rest and a little more.
      for (float t = 0; t < GrownUpGate::SHAKE_TIME - 2 * FRAME; t += FRAME) {
        shell.world->frame(FRAME);
        // The greatest distance is kept, because in a single frame the row may be passing through
        // its resting place.
        furthest = std::max(furthest,
                            std::fabs(gate->typed->gameObject().transform().localPosition().x - restPlace.x));
      }
      EXPECT_GT(furthest, GrownUpGate::SHAKE_PIXELS / 2) << "the row shakes";
      EXPECT_EQ(gate->answer(), before) << "the same question while it shakes";
      shell.run(2 * FRAME + 0.05f);
      // The last mistake closes the gate, so the pointer must not be used beyond this point.
      if (wrong == GrownUpGate::TRIES) break;
      EXPECT_FALSE(gate->shaking());
      EXPECT_EQ(gate->typed->text, "_ _ _ _") << "starts over";
      EXPECT_EQ(gate->typed->color, restColour);
      EXPECT_EQ(gate->typed->gameObject().transform().localPosition(), restPlace) << "back in its place";
      EXPECT_NE(gate->answer(), before) << "new digits after a wrong answer";
      asked.insert(gate->answer());
    }
    shell.world->frame(FRAME);
    EXPECT_EQ(shell.gate(), nullptr) << "closed after the third";
    EXPECT_EQ(asked.size(), size_t(GrownUpGate::TRIES)) << "each answer met a question of its own";
    EXPECT_TRUE(shell.urls.opened.empty());
  }
}

// A gate up for one action answers only that one: a link that asks meanwhile (the store prompt
// that comes unasked) is dropped, and the question on show stays.
TEST(GrownUpGateTest, AGateUpForOneActionAnswersOnlyThatAction) {
  // The gate is left once by the right answer and once by the cross. The save may run only in the
  // first case, and the link that came meanwhile in neither.
  for (bool rightAnswer : {true, false}) {
    SCOPED_TRACE(rightAnswer ? "answered" : "closed");
    GatedWorld shell;
    int saved = 0;
    ASSERT_NE(GrownUpGate::open(*shell.world, [&saved] { ++saved; }), nullptr);
    shell.world->frame(FRAME);
    GrownUpGate* gate = shell.gate();
    ASSERT_NE(gate, nullptr);
    const std::vector<int> asked = gate->answer();
    engine::LogCapture log;
    shell.world->links().open(STORE);
    // A refused open() returns null. The action given here fails the test if it is ever run.
    EXPECT_EQ(GrownUpGate::open(*shell.world, [] { ADD_FAILURE() << "a second action rode on the answer"; }),
              nullptr);
    shell.world->frame(FRAME);
    EXPECT_EQ(shell.gate(), gate) << "one gate";
    EXPECT_EQ(gate->answer(), asked) << "its question stays";
    EXPECT_TRUE(log.contains("gate: up for another action; this one is dropped"));
    if (rightAnswer)
      shell.answer(asked);
    else
      shell.tapObject("Cross Button");
    shell.world->frame(FRAME);
    EXPECT_EQ(saved, rightAnswer ? 1 : 0) << "the action the gate was opened for";
    EXPECT_TRUE(shell.urls.opened.empty()) << "the link that came meanwhile stays closed";
    EXPECT_EQ(shell.gate(), nullptr);
  }
}

TEST(GrownUpGateTest, TheTickAloneTheCrossAndTheBackKeyNeverOpenTheLink) {
  struct Case {
    const char* name;
    std::function<void(GatedWorld&)> act;
  };
  const std::vector<Case> cases = {
      {"the tick with nothing typed",
       [](GatedWorld& s) {
         // Three ticks alone are three wrong answers, and the third closes the gate. The wait
         // after each is needed because the keys do nothing while the row shakes, so a quicker
         // tick would not count.
         for (int i = 0; i < 3; ++i) {
           s.tapObject("Tick Button");
           s.run(GrownUpGate::SHAKE_TIME + 0.1f);
         }
       }},
      {"the right digits without the tick, then the cross",
       [](GatedWorld& s) {
         // The digits are right, but they are not sent without the tick, and the cross then closes
         // the gate on them.
         for (int d : s.gate()->answer()) s.tapObject("Key " + std::to_string(d));
         s.tapObject("Cross Button");
       }},
      {"the back key", [](GatedWorld& s) { s.back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GatedWorld shell;
    shell.view<MainView>()->rateUs();
    shell.world->frame(FRAME);
    ASSERT_NE(shell.gate(), nullptr);
    c.act(shell);
    shell.world->frame(FRAME);
    EXPECT_EQ(shell.gate(), nullptr);
    EXPECT_TRUE(shell.urls.opened.empty());
  }
}

// The back key also opens the menu's quit popup, so one press could do two things. The first has
// to end at the gate, with no popup and no advert; the second reaches the menu.
TEST(GrownUpGateTest, OnTheMainMenuTheBackKeyClosesTheGateAndNotMore) {
  GatedWorld shell;
  MainView* menu = shell.view<MainView>();
  menu->rateUs();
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
  // Both the gate's digits and the gestures are seeded, so a failing run can be repeated exactly.
  GatedWorld shell(engine::SecretDigits::fromSeed(20261223));
  MainView* menu = shell.view<MainView>();
  engine::Random rng(20261223);
  int gatesShown = 0;
  // Wrong keys and the cross close the gate now and then. It is put up again before the next
  // gesture, so each of the 10,000 meets one.
  auto ensureGate = [&] {
    if (shell.gate()) return;
    menu->rateUs();
    shell.world->frame(FRAME);
    ++gatesShown;
  };
  auto point = [&] { return engine::Vec2{rng.range(0.0f, 1279.0f), rng.range(0.0f, 719.0f)}; };
  for (int i = 0; i < 10000; ++i) {
    ensureGate();
    ASSERT_NE(shell.gate(), nullptr);
    const engine::Vec2 a = point();
    engine::Input& input = shell.world->input();
    // Points are drawn with y from the top, while the input takes it from the bottom, hence 720 -
    // y.
    input.pushPointerDown({a.x, 720 - a.y});
    shell.world->frame(FRAME);
    if (rng.range(0, 3) == 0) {  // a drag of a few moves
      const engine::Vec2 b = point();
      // The moves go to one third, two thirds and the whole of the way from a to b, so the pointer
      // is lifted where the last one ended.
      for (int k = 1; k <= 3; ++k) {
        input.pushPointerMove({a.x + (b.x - a.x) * k / 3, 720 - (a.y + (b.y - a.y) * k / 3)});
        shell.world->frame(FRAME);
      }
      input.pushPointerUp({b.x, 720 - b.y});
    } else {
      input.pushPointerUp({a.x, 720 - a.y});
    }
    shell.world->frame(FRAME);
    // Checked after each gesture, so a failure names the one that got through.
    ASSERT_TRUE(shell.urls.opened.empty()) << "passed after " << i + 1 << " random gestures";
  }
  EXPECT_EQ(shell.onShow(), "MainMenu") << "nothing under the gate was touched";
  // Seeded: 312 gates were shown and closed by wrong keys or the cross, so the gestures did
  // reach its buttons, again and again.
  EXPECT_GT(gatesShown, 100);
}

TEST(GrownUpGateTest, EveryLinkOutWaitsAtTheGateAndTheBuildSettingTurnsItOff) {
  struct Case {
    const char* link;
    std::function<void(ShellWorld&)> ask;
  };
  const std::vector<Case> cases = {
      {"main menu rate us", [](ShellWorld& s) { s.view<MainView>()->rateUs(); }},
      {"main menu privacy", [](ShellWorld& s) { s.view<MainView>()->onPrivacyClick(); }},
      {"character rate us",
       [](ShellWorld& s) {
         s.show(GameScene::CHARACTER);
         s.view<CharacterView>()->rateUsClicked();
       }},
      {"the third visit",
       [](ShellWorld& s) {
         // Nobody presses anything for this link: three builds of the character screen make the
         // store page due.
         for (int i = 0; i < 3; ++i) s.show(GameScene::CHARACTER);
       }},
  };
  for (bool gateOn : {true, false}) {
    BuildSettings settings;
    settings.grownUpGate = gateOn;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.link) + (gateOn ? ", gate on" : ", gate off"));
      ShellWorld shell({}, {}, settings);
      // The world is built by hand because GatedWorld takes no build settings. With grownUpGate
      // off, the same call has to leave links opening at once: one link opened and no gate.
      installLinkGate(*shell.world);
      c.ask(shell);
      shell.world->frame(FRAME);
      EXPECT_EQ(shell.world->findFirst<GrownUpGate>() != nullptr, gateOn);
      EXPECT_EQ(shell.urls.opened.size(), gateOn ? 0u : 1u);
    }
  }
}

// The first entropy seed from 1 on whose question passes `fits`.
uint64_t seedAsking(const std::function<bool(const std::vector<int>&)>& fits) {
  // Each seed is used just as the gate uses it, with one opening and one draw. A GatedWorld given
  // the seed that is found therefore asks the same digits at its first gate.
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    auto digits = engine::SecretDigits::fromEntropy([seed] { return seed; });
    // The entropy seed is taken at the opening, so this has to come before the draw.
    digits->opening();
    if (fits(digits->draw(GrownUpGate::DIGITS))) return seed;
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so a value must still be returned.
  // 0 lies outside the seeds tried.
  ADD_FAILURE() << "no seed asks for such digits";
  return 0;
}

// Some of these answers are rare: one digit four times makes up 10 of the 10,000 possible
// questions. A seed that asks for each kind is therefore searched for.
TEST(GrownUpGateTest, AnswersWithANineAZeroOrARepeatedDigitOpenTheLinkWhenTypedRight) {
  auto has = [](int d) {
    // The digit is captured by value, because the returned function is used after has() has ended.
    return [d](const std::vector<int>& a) { return std::count(a.begin(), a.end(), d) > 0; };
  };
  struct Case {
    const char* name;
    std::function<bool(const std::vector<int>&)> fits;
  };
  const std::vector<Case> cases = {
      {"a nine", has(9)},
      {"a zero", has(0)},
      {"a digit twice in a row",
       [](const std::vector<int>& a) { return std::adjacent_find(a.begin(), a.end()) != a.end(); }},
      {"one digit four times",
       [](const std::vector<int>& a) { return std::count(a.begin(), a.end(), a[0]) == 4; }},
      {"a nine and a zero", [&](const std::vector<int>& a) { return has(9)(a) && has(0)(a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t seed = seedAsking(c.fits);
    GatedWorld shell(engine::SecretDigits::fromEntropy([seed] { return seed; }));
    shell.view<MainView>()->rateUs();
    shell.world->frame(FRAME);
    ASSERT_NE(shell.gate(), nullptr);
    const std::vector<int> digits = shell.gate()->answer();
    // The gate has to ask what the search found for this seed; otherwise the case would be trying
    // some ordinary answer.
    ASSERT_TRUE(c.fits(digits));
    shell.answer(digits);
    shell.world->frame(FRAME);
    EXPECT_EQ(shell.urls.opened, std::vector<std::string>{STORE});
  }
}

// Two kinds of source are compared: fromEntropy takes a new seed at each opening, while fromSeed
// fixes the whole run of questions. The world's own generator gets different seeds and is drawn
// from between the openings, to show that it has no part in either.
TEST(GrownUpGateTest, EachOpeningDrawsFromItsOwnEntropyAndAScriptedSeedRepeats) {
  // What two openings ask, one after the other in one world, the game's own random numbers
  // drawn from in between.
  auto twoOpenings = [](std::shared_ptr<engine::SecretDigits> digits, uint64_t gameSeed) {
    GatedWorld shell(std::move(digits));
    shell.world->random().seed(gameSeed);
    std::vector<std::vector<int>> asked;
    for (int i = 0; i < 2; ++i) {
      shell.view<MainView>()->rateUs();
      shell.world->frame(FRAME);
      EXPECT_NE(shell.gate(), nullptr);
      // ASSERT cannot be used in a function that returns a value, so a gate that did not come ends
      // the lambda with a shorter list.
      if (!shell.gate()) return asked;
      asked.push_back(shell.gate()->answer());
      shell.gate()->onClose();
      shell.world->random().range(0, 1000);
      shell.world->frame(FRAME);
    }
    return asked;
  };
  auto seeds = [](std::vector<uint64_t> list) {
    // Hands out the list in turn and then starts over: {11, 12} gives 11, 12, 11 and so on, while
    // {11} gives 11 each time. The lambda is mutable because it moves its own index.
    return [list, i = size_t(0)]() mutable { return list[i++ % list.size()]; };
  };
  const auto fromTwoSeeds = twoOpenings(engine::SecretDigits::fromEntropy(seeds({11, 12})), 1);
  ASSERT_EQ(fromTwoSeeds.size(), 2u);
  EXPECT_NE(fromTwoSeeds[0], fromTwoSeeds[1]) << "two entropy seeds, two questions";
  // Seed 11 comes first in both runs while the game's seed changes from 1 to 2, so equal first
  // questions must come from the entropy. Here 11 also serves the second opening, which therefore
  // repeats the first.
  const auto fromOneSeed = twoOpenings(engine::SecretDigits::fromEntropy(seeds({11})), 2);
  EXPECT_EQ(fromOneSeed[0], fromTwoSeeds[0]) << "the entropy alone makes the question, not the game's seed";
  EXPECT_EQ(fromOneSeed[1], fromOneSeed[0]) << "each opening is seeded afresh";

  // A scripted run: one seed, the same questions run after run, whatever the game draws.
  EXPECT_EQ(twoOpenings(engine::SecretDigits::fromSeed(5), 1),
            twoOpenings(engine::SecretDigits::fromSeed(5), 9));
  EXPECT_NE(twoOpenings(engine::SecretDigits::fromSeed(5), 1),
            twoOpenings(engine::SecretDigits::fromSeed(6), 1));
  // The digits docs/scripting.md gives for --seed 5, and with them the spread of the seed over
  // the generator's state: the run's seed itself would give other digits.
  const auto fromFive = twoOpenings(engine::SecretDigits::fromSeed(5), 1);
  // twoOpenings may return an empty list, so this guards the index below.
  ASSERT_FALSE(fromFive.empty());
  EXPECT_EQ(fromFive[0], (std::vector<int>{9, 3, 7, 4}));
  // Draws the same number of digits from a generator seeded with the bare 5.
  engine::Random unmixed(5);
  std::vector<int> plain;
  for (int i = 0; i < GrownUpGate::DIGITS; ++i) plain.push_back(unmixed.range(0, 10));
  EXPECT_NE(plain, fromFive[0]) << "the seed is mixed before it seeds the gate's generator";
  {
    GatedWorld shell(engine::SecretDigits::fromSeed(5));
    shell.view<MainView>()->rateUs();
    shell.world->frame(FRAME);
    ASSERT_NE(shell.gate(), nullptr);
    // The same four digits once more, now as the words a player sees in the gate.
    EXPECT_NE(shell.gate()->question->text.find("nine, three, seven, four"), std::string::npos)
        << shell.gate()->question->text;
  }

  // The system's entropy: a thousand openings never all ask the same.
  auto system = engine::SecretDigits::fromEntropy();
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 1000; ++i) {
    system->opening();
    seen.insert(system->draw(GrownUpGate::DIGITS));
  }
  // With even chances, 1,000 draws out of 10,000 give about 952 different questions, so 900 leaves
  // room for chance.
  EXPECT_GT(seen.size(), 900u) << "of 10,000 questions, a thousand draws are nearly all different";
}

TEST(GrownUpGateTest, OnEveryScreenTheBackKeyClosesTheGateAndBuildsNoScreen) {
  for (GameScene scene :
       {GameScene::MAINMENU, GameScene::CHARACTER, GameScene::SELECTION, GameScene::FACETREATMENT,
        GameScene::FACESPA, GameScene::LEGSPA, GameScene::BODYSPA}) {
    SCOPED_TRACE(std::string(gameSceneName(scene)));
    GatedWorld shell;
    // The world already starts on the main menu, so that one is not shown again.
    if (scene != GameScene::MAINMENU) shell.show(scene);
    shell.run(1.0f);
    // The object itself is remembered and not its name, because a screen built again would carry
    // the same name.
    const engine::GameObject* screen = shell.nav->runningScene();
    const std::vector<GameScene> stack = shell.nav->navigationStack;
    const int visits = GameManager::counter;
    shell.world->links().open(BuildSettings::of(*shell.world).privacyPolicyUrl);
    shell.world->frame(FRAME);
    ASSERT_NE(shell.gate(), nullptr);
    engine::LogCapture log;
    shell.back();
    EXPECT_EQ(shell.gate(), nullptr) << "the gate closed";
    EXPECT_EQ(shell.nav->runningScene(), screen) << "the same screen, not built again";
    EXPECT_EQ(shell.nav->navigationStack, stack);
    EXPECT_EQ(GameManager::counter, visits) << "no visit counted";
    EXPECT_FALSE(log.contains("screen: ")) << "no screen started";
    EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), 0u);
    EXPECT_TRUE(shell.urls.opened.empty());
    // One more second, to catch a gate that would come back late.
    shell.run(1.0f);
    EXPECT_EQ(shell.gate(), nullptr) << "and it did not come back by itself";
  }
}

TEST(GrownUpGateTest, OnTheLoadingScreenThePrivacyLinkWaitsAtTheGateOverTheConsent) {
  GatedWorld shell;
  ASSERT_TRUE(shell.world->loadScene(0));
  shell.world->frame(FRAME);
  engine::GameObject* consent = shell.world->findByName("Consent Popup");
  ASSERT_NE(consent, nullptr);
  // The link's words on the popup, as a finger finds them.
  engine::GameObject* link = consent->findChild("Privacy Link");
  ASSERT_NE(link, nullptr);
  const engine::Vec2 at = onScreen(*link);
  engine::LogCapture log;
  shell.tap(at.x, at.y);
  ASSERT_NE(shell.gate(), nullptr) << "the gate over the loading screen";
  EXPECT_TRUE(log.contains("link: waiting for a grown-up before " +
                           BuildSettings::of(*shell.world).privacyPolicyUrl));
  shell.answer(shell.gate()->answer());
  shell.world->frame(FRAME);
  EXPECT_EQ(shell.urls.opened, std::vector<std::string>{BuildSettings::of(*shell.world).privacyPolicyUrl});
  EXPECT_TRUE(log.contains("link: open " + BuildSettings::of(*shell.world).privacyPolicyUrl));
  EXPECT_TRUE(consent->activeInHierarchy()) << "the consent still waits";
  // The scene is still the first, so opening the link did not carry the game past the consent.
  EXPECT_EQ(shell.world->activeSceneIndex(), 0);
}

TEST(GrownUpGateTest, ThroughTheGatesDimmedBackgroundNoColliderIsPressed) {
  // The services hold only its address. Declared before the world, the capture is destroyed after
  // it.
  engine::RecordingScreenCapture capture;
  engine::Services services;
  services.capture = &capture;
  ShellWorld shell(services);
  installLinkGate(*shell.world);
  engine::GameObject* tool = TakeScreenshot::addTo(*shell.world);  // a developer's run
  ASSERT_NE(tool, nullptr);
  shell.world->frame(FRAME);
  const engine::Vec2 spot = onScreen(*tool);
  // The first tap proves that the spot hits the tool and saves one file. Without it, an unchanged
  // count under the gate would prove nothing.
  shell.tap(spot.x, spot.y);
  ASSERT_EQ(capture.files.size(), 1u) << "the spot works without the gate";
  shell.view<MainView>()->rateUs();
  shell.world->frame(FRAME);
  ASSERT_NE(shell.world->findFirst<GrownUpGate>(), nullptr);
  shell.tap(spot.x, spot.y);
  EXPECT_EQ(capture.files.size(), 1u) << "the gate took the press";
  // The gate is still up as well, so the spot does not lie on the cross.
  EXPECT_NE(shell.world->findFirst<GrownUpGate>(), nullptr);
}

}  // namespace
}  // namespace game
