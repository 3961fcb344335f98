// The character screen's visit rule and play button; the level selection's cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/SecretDigits.h"
#include "game/core/GameManager.h"
#include "game/screens/CharacterView.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/LevelSelectionView.h"
#include "game/screens/MainView.h"
#include "game/screens/RoundFinale.h"
#include "game/screens/ShellTestWorld.h"
#include "game/treatments/TreatmentView.h"

namespace game {
namespace {

using testing::ShellWorld;
using GS = GameScene;

// Drives the character screen and the level selection through a ShellWorld and reads what happened
// from three records: the links in shell.urls.opened, the calls kept by the headless audio, and
// the captured log lines. A test puts up a screen, acts on its view, and moves time on with
// frame() or run() where the effect takes time. The store page hangs on GameManager::counter, so
// the character tests depend on how often that screen was built before. Where the order inside one
// click matters, a log sink looks at the world at the moment the advert's line is written.
const std::string STORE = "market://details?id=com.sparklespa.kids";

// Six builds of the screen are counted in a single world, so the rows depend on their order.
// Adding, moving or removing one shifts the count for every row after it.
TEST(CharacterViewTest, EveryThirdBuildOfTheScreenOpensTheStorePage) {
  ShellWorld shell;
  // Each visit by a different road: every build counts, the back key's rebuild too.
  struct Visit {
    const char* road;
    std::function<void(ShellWorld&)> go;
    bool storePage;
  };
  // The visit count reaches a multiple of three on the third and sixth rows, and those two are the
  // ones marked with a store page.
  const std::vector<Visit> visits = {
      {"main menu play", [](ShellWorld& s) { s.view<MainView>()->playButtonClick(); }, false},
      {"back key on the character screen", [](ShellWorld& s) { s.back(); }, false},
      {"body spa's Next",
       [](ShellWorld& s) {
         // The scene is changed directly and not through nextButtonClick, which brings the finale
         // in the next test. Here the page is expected in the very first frame.
         s.show(GS::BODYSPA);
         s.nav->replaceScene(GS::CHARACTER);
       },
       true},
      {"back key again", [](ShellWorld& s) { s.back(); }, false},
      {"home, then play",
       [](ShellWorld& s) {
         s.show(GS::MAINMENU);
         s.view<MainView>()->playButtonClick();
       },
       false},
      {"straight there", [](ShellWorld& s) { s.nav->setGameScene(GS::CHARACTER); }, true},
  };
  size_t opened = 0;
  for (size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE("visit " + std::to_string(i + 1) + ": " + visits[i].road);
    visits[i].go(shell);
    shell.world->frame(testing::FRAME);  // the screen first runs
    ASSERT_EQ(shell.onShow(), "Character");
    // The count is compared with i + 1, so it has to stand at zero when the ShellWorld is ready.
    EXPECT_EQ(GameManager::counter, int(i + 1));
    // The flag adds 0 or 1, so the expected total is 1 from the third visit and 2 from the sixth.
    opened += visits[i].storePage;
    ASSERT_EQ(shell.urls.opened.size(), opened) << "at once, without asking the player";
    if (visits[i].storePage) {
      EXPECT_EQ(shell.urls.opened.back(), STORE);
    }
  }
}

// The round's end: the body spa's Next brings her to the character screen, which greets her
// with the finale; on a visit when the store page is due, the page waits until the finale ends.
TEST(CharacterViewTest, TheFinaleGreetsAFinishedRoundAndTheStorePageWaitsForIt) {
  ShellWorld shell;
  engine::LogCapture log;
  struct Visit {
    const char* road;
    bool fromBodySpasNext;
    bool finale;
    bool storePage;  // due on this visit (the third)
  };
  // The third row is where the two rules meet, a finale and a store page due on one visit. The
  // second has a finale with no page due, and the fourth has neither.
  const std::vector<Visit> visits = {
      {"first, from the menu", false, false, false},
      {"after a round", true, true, false},
      {"after another round", true, true, true},
      {"straight there", false, false, false},
  };
  size_t opened = 0;
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.road);
    // Cleared for each visit, because the finale lines counted below belong to one visit alone.
    log.clear();
    if (v.fromBodySpasNext) {
      shell.show(GS::BODYSPA);
      // The finale depends on this road: a press on Next in the body spa. The other branch sets
      // the scene directly and expects no finale line.
      shell.view<TreatmentView>()->nextButtonClick();
    } else {
      shell.nav->setGameScene(GS::CHARACTER);
    }
    shell.world->frame(testing::FRAME);
    ASSERT_EQ(shell.onShow(), "Character");
    EXPECT_EQ(testing::countLines(log, "finale: the round is done"), v.finale ? 1u : 0u);
    EXPECT_EQ(shell.urls.opened.size(), opened) << "nothing comes up over the finale";
    // Together with the frame above, this stops just short of the finale's end. The second run
    // goes past the end and past the quiet time that follows it.
    shell.run(RoundFinale::LENGTH - 0.1f);
    EXPECT_EQ(shell.urls.opened.size(), opened) << "nor at its very end";
    shell.run(0.2f + CharacterView::STORE_PROMPT_QUIET);
    // Raised only now, so on the third row the two checks above still expect no page and the one
    // below expects one.
    opened += v.storePage;
    EXPECT_EQ(shell.urls.opened.size(), opened);
    EXPECT_EQ(testing::countLines(log, "finale: over"), v.finale ? 1u : 0u);
  }
}

// The finale shows off what she got, for at least four seconds: she hops under a big sparkle,
// then admires herself in a hand mirror, swaying; stars, a flourish, and the camera swelling all
// along; then everything is back as the screen had it.
TEST(CharacterViewTest, TheFinaleShowsHerOffForSecondsAndPutsEverythingBack) {
  ShellWorld shell;
  // A static_cast checks nothing, so the world has to be running on the headless audio.
  auto& audio = static_cast<engine::HeadlessAudio&>(shell.world->audio());
  // A plain visit comes first, without a finale, to note her place and angles and the camera's
  // size. The end of the test compares with these.
  shell.nav->setGameScene(GS::CHARACTER);
  shell.world->frame(testing::FRAME);
  engine::GameObject* girl = shell.nav->runningScene()->findChild("Girl");
  ASSERT_NE(girl, nullptr);
  const engine::Vec3 place = girl->transform().localPosition();
  const engine::Vec3 angles = girl->transform().localEulerAngles();
  engine::GameObject* camera = shell.world->findByName("Camera Button");
  ASSERT_NE(camera, nullptr);
  const engine::Vec3 cameraSize = camera->transform().localScale();

  engine::LogCapture log;
  shell.show(GS::BODYSPA);
  audio.calls.clear();
  shell.view<TreatmentView>()->nextButtonClick();
  shell.world->frame(testing::FRAME);
  ASSERT_TRUE(log.contains("finale: the round is done"));
  // The character screen has been built again, so the objects are looked up anew. The vectors
  // noted on the plain visit are copies and stay good.
  girl = shell.nav->runningScene()->findChild("Girl");
  camera = shell.world->findByName("Camera Button");
  const RoundFinale* finale = shell.nav->runningScene()->getComponentInChildren<RoundFinale>();
  ASSERT_NE(finale, nullptr);
  // Both objects are read again after the finale is over, so it has to switch them off and not
  // destroy them.
  engine::GameObject* sparkle = finale->sparkle;
  engine::GameObject* mirror = finale->mirror;
  ASSERT_TRUE(girl && camera && sparkle && mirror);
  EXPECT_NE(std::find(audio.calls.begin(), audio.calls.end(), "oneshot Game/Finale 1"), audio.calls.end())
      << "the flourish";

  // One look at the scene, taken once the clock has reached `at`. The moments must stand in rising
  // order, because the clock never goes back.
  struct Moment {
    float at;  // seconds into the finale
    bool hopping, mirrorUp, swaying;
  };
  const std::vector<Moment> moments{
      {0.4f, true, false, false},  // the top of the first hop
      {1.2f, true, false, false}, {2.0f, true, false, false},
      {3.05f, false, true, true},  // a quarter swing into the mirror moment
      {4.2f, false, true, true},
  };
  // One frame of the finale has already run, so the clock starts there and not at zero.
  float now = testing::FRAME;
  float biggestCamera = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE("at " + std::to_string(m.at) + " s");
    // The camera is measured in every frame, because its swell may peak between two of the
    // moments.
    for (; now < m.at; now += testing::FRAME) {
      shell.world->frame(testing::FRAME);
      biggestCamera = std::max(biggestCamera, camera->transform().localScale().x);
    }
    EXPECT_FALSE(log.contains("finale: over"));
    EXPECT_TRUE(sparkle->activeInHierarchy()) << "the sparkle over her";
    EXPECT_GT(sparkle->transform().localScale().x, 0.5f);
    // Hopping means more than 10 units above her resting place, and swaying more than 1 unit to
    // either side. Comparing with the flag also checks the opposite: at 3.05 s she must be down,
    // and at 0.4 s she must not sway.
    EXPECT_EQ(girl->transform().localPosition().y > place.y + 10, m.hopping);
    // A mirror that is active but still at half its size or less counts as not up.
    EXPECT_EQ(mirror->activeInHierarchy() && mirror->transform().localScale().x > 0.5f, m.mirrorUp);
    EXPECT_EQ(std::fabs(girl->transform().localPosition().x - place.x) > 1, m.swaying);
    EXPECT_EQ(girl->transform().localEulerAngles(), angles) << "moved, never turned";
  }
  EXPECT_GT(biggestCamera, cameraSize.x * 1.1f) << "the camera invites a photo";
  // Counts the lines that begin with this clip's name. rfind from position 0 matches at the start
  // only, so whatever follows " from " may vary.
  auto voiced = [&log](const std::string& clip) {
    // Kept in a local so that begin() and end() belong to the same vector.
    const std::vector<std::string> lines = log.texts();
    return std::count_if(lines.begin(), lines.end(), [&clip](const std::string& l) {
      return l.rfind("voice: " + clip + " from ", 0) == 0;
    });
  };
  EXPECT_EQ(voiced("Voices/en/YouMadeItVoice"), 1);
  EXPECT_EQ(voiced("Voices/en/EndScreenWow"), 1) << "the mirror's \"Wow!\"";

  // `now` holds the time already spent, so this runs the rest of the finale and a tenth of a
  // second more.
  shell.run(RoundFinale::LENGTH - now + 0.1f);
  EXPECT_TRUE(log.contains("finale: over"));
  EXPECT_GE(RoundFinale::LENGTH, 4.0f);
  EXPECT_EQ(girl->transform().localPosition(), place);
  EXPECT_EQ(girl->transform().localEulerAngles(), angles);
  EXPECT_EQ(camera->transform().localScale(), cameraSize);
  EXPECT_FALSE(sparkle->activeInHierarchy());
  EXPECT_FALSE(mirror->activeInHierarchy());
}

// The store prompt that is due after a round never rides on a gate a grown-up opened for
// something else (the album's save, during the finale): that gate answers its own action, and
// the prompt asks afterwards, with a gate of its own.
TEST(CharacterViewTest, TheStorePromptWaitsForAGateUpForSomethingElse) {
  // Both ways out of the gate are tried. Only the right answer runs the save, but after either one
  // the prompt has to come with a new gate.
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "the gate answered" : "the gate closed");
    ShellWorld shell;
    // With the link gate installed, the due store page shows as a log line and a gate, not as an
    // entry in urls.opened.
    installLinkGate(*shell.world, engine::SecretDigits::fromSeed(5));
    engine::LogCapture log;
    shell.nav->setGameScene(GS::CHARACTER);  // visits 1 and 2
    shell.world->frame(testing::FRAME);
    shell.nav->setGameScene(GS::CHARACTER);
    shell.world->frame(testing::FRAME);
    shell.show(GS::BODYSPA);
    shell.view<TreatmentView>()->nextButtonClick();  // visit 3: the finale, the store page due
    shell.world->frame(testing::FRAME);
    ASSERT_TRUE(log.contains("finale: the round is done"));
    // The save's gate goes up one second into the finale, while the store page is still pending.
    shell.run(1.0f);
    int saved = 0;
    GrownUpGate* gate = GrownUpGate::open(
        *shell.world, [&saved] { ++saved; }, GrownUpGate::installedDigits());
    ASSERT_NE(gate, nullptr);
    const std::vector<int> asked = gate->answer();
    // Long enough for the finale to end and the quiet time to pass twice, so a prompt that did not
    // mind the gate would have come by now.
    shell.run(RoundFinale::LENGTH + 2 * CharacterView::STORE_PROMPT_QUIET);
    EXPECT_EQ(shell.world->findFirst<GrownUpGate>(), gate) << "the same gate, up for the save";
    EXPECT_EQ(gate->answer(), asked);
    EXPECT_FALSE(log.contains("link: waiting for a grown-up before " + STORE)) << "the prompt waits";
    if (answered) {
      for (int d : asked) gate->onDigit(d);
      gate->onTick();
    } else {
      gate->onClose();
    }
    // No second gate may follow in this frame. The prompt is expected only after the quiet time
    // has passed once more.
    shell.world->frame(testing::FRAME);
    EXPECT_EQ(saved, answered ? 1 : 0) << "the gate's answer went to the save alone";
    EXPECT_TRUE(shell.urls.opened.empty());
    EXPECT_EQ(shell.world->findFirst<GrownUpGate>(), nullptr);
    shell.run(CharacterView::STORE_PROMPT_QUIET + 0.1f);
    EXPECT_TRUE(log.contains("link: waiting for a grown-up before " + STORE)) << "then the prompt asks";
    EXPECT_NE(shell.world->findFirst<GrownUpGate>(), nullptr) << "at a gate of its own";
    EXPECT_TRUE(shell.urls.opened.empty()) << "which nobody answered";
  }
}

// The end state cannot tell in what order the advert, the click and the new screen came. The probe
// therefore takes a snapshot as the advert's line is written: how many sounds had been played, and
// whether the face treatment was there yet.
TEST(CharacterViewTest, PlayAsksForAnAdvertThenClicksThenShowsTheFaceTreatment) {
  ShellWorld shell;
  shell.show(GS::CHARACTER);
  auto& audio = static_cast<engine::HeadlessAudio&>(shell.world->audio());
  // What has happened when the advert is asked for: a sink sees the line as it is written.
  struct Probe : engine::LogSink {
    ShellWorld* shell;
    engine::HeadlessAudio* audio;
    size_t callsAtAdvert = 0;
    // Starts as true, so the check fails if the advert's line never comes.
    bool faceBuiltAtAdvert = true;
    void write(const engine::LogLine& line) override {
      if (line.text != testing::ADVERT_LINE) return;
      callsAtAdvert = audio->calls.size();
      faceBuiltAtAdvert = shell->world->findByName("FaceTreatment") != nullptr;
    }
  } probe;
  probe.shell = &shell;
  probe.audio = &audio;
  engine::LogCapture quiet;
  // The log is given the address of a local object, so the probe has to be removed again before it
  // goes out of scope.
  engine::Log::addSink(&probe);
  shell.view<CharacterView>()->playButtonClick();
  engine::Log::removeSink(&probe);
  EXPECT_FALSE(probe.faceBuiltAtAdvert);
  // The number of calls before the advert is also the index of the first call after it: with three
  // calls counted, calls[3] has to be the click. The size check keeps that index in range.
  ASSERT_GT(audio.calls.size(), probe.callsAtAdvert);
  EXPECT_EQ(audio.calls[probe.callsAtAdvert].rfind("oneshot Game/ButtonClick", 0), 0u)
      << "the click after the advert";
  EXPECT_EQ(shell.onShow(), "FaceTreatment");
  // The character screen stays in the stack below the face treatment, so Play adds a screen and
  // does not replace one.
  EXPECT_EQ(shell.nav->navigationStack, (std::vector{GS::MAINMENU, GS::CHARACTER, GS::FACETREATMENT}));
}

// Each row gets a world of its own, so no sound, advert or screen carries over. A name that
// matches no card is still logged, stored as the selected level and answered with the click; only
// the screen stays as it was.
TEST(LevelSelectionViewTest, EachCardByTheTable) {
  struct Case {
    std::string level;
    const char* shown;
    size_t adverts;
  };
  const std::vector<Case> cases = {
      {"BODYSPA", "BodySpa", 0},
      {"FACESPA", "FaceSpa", 0},
      {"LEGSPA", "LegSpa", 1},
      {"FACETREATMENT", "FaceTreatment", 0},  // the face treatment's card opens it too
      {"legspa", "Selection", 0},             // names are exact
      {"", "Selection", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.level + "\"");
    ShellWorld shell;
    shell.show(GS::SELECTION);
    auto& audio = static_cast<engine::HeadlessAudio&>(shell.world->audio());
    // Also the index of the first sound that the click on the card will make.
    const size_t callsBefore = audio.calls.size();
    engine::LogCapture log;
    shell.view<LevelSelectionView>()->onLevelClicked(c.level);
    EXPECT_EQ(shell.world->service<GameManager>()->selectedLevel, c.level);
    EXPECT_EQ(testing::countLines(log, "Lvl name " + c.level), 1u) << "always written";
    EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), c.adverts);
    ASSERT_GT(audio.calls.size(), callsBefore);
    EXPECT_EQ(audio.calls[callsBefore].rfind("oneshot Game/ButtonClick", 0), 0u);
    EXPECT_EQ(shell.onShow(), c.shown);
  }
}

// The table above shows that the advert is asked for, but not when. This probe looks for the leg
// spa in the world as the line is written.
TEST(LevelSelectionViewTest, TheLegSpaAsksForItsAdvertBeforeItsScreenIsBuilt) {
  ShellWorld shell;
  shell.show(GS::SELECTION);
  struct Probe : engine::LogSink {
    engine::World* world;
    int adverts = 0;
    bool legSpaThen = true;
    void write(const engine::LogLine& line) override {
      if (line.text != testing::ADVERT_LINE) return;
      ++adverts;
      legSpaThen = world->findByName("LegSpa") != nullptr;
    }
  } probe;
  // The pointer has no initial value, so it must be set before the sink is added and can be
  // called.
  probe.world = shell.world.get();
  engine::LogCapture quiet;
  engine::Log::addSink(&probe);
  shell.view<LevelSelectionView>()->onLevelClicked("LEGSPA");
  engine::Log::removeSink(&probe);
  EXPECT_EQ(probe.adverts, 1);
  EXPECT_FALSE(probe.legSpaThen);
  EXPECT_EQ(shell.onShow(), "LegSpa");
}

}  // namespace
}  // namespace game
