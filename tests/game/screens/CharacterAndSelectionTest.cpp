// The character screen's visit rule and play button; the level selection's cards.

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "game/core/GameManager.h"
#include "game/screens/CharacterView.h"
#include "game/screens/LevelSelectionView.h"
#include "game/screens/MainView.h"
#include "game/screens/RoundFinale.h"
#include "game/screens/ShellTestWorld.h"
#include "game/treatments/TreatmentView.h"

namespace game {
namespace {

using testing::ShellWorld;
using GS = GameScene;

const std::string STORE = "market://details?id=com.sparklespa.kids";

TEST(CharacterViewTest, EveryThirdBuildOfTheScreenOpensTheStorePage) {
  ShellWorld shell;
  // Each visit by a different road: every build counts, the back key's rebuild too.
  struct Visit {
    const char* road;
    std::function<void(ShellWorld&)> go;
    bool storePage;
  };
  const std::vector<Visit> visits = {
      {"main menu play", [](ShellWorld& s) { s.view<MainView>()->playButtonClick(); }, false},
      {"back key on the character screen", [](ShellWorld& s) { s.back(); }, false},
      {"body spa's Next",
       [](ShellWorld& s) {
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
    EXPECT_EQ(GameManager::counter, int(i + 1));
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
  const std::vector<Visit> visits = {
      {"first, from the menu", false, false, false},
      {"after a round", true, true, false},
      {"after another round", true, true, true},
      {"straight there", false, false, false},
  };
  size_t opened = 0;
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.road);
    log.clear();
    if (v.fromBodySpasNext) {
      shell.show(GS::BODYSPA);
      shell.view<TreatmentView>()->nextButtonClick();
    } else {
      shell.nav->setGameScene(GS::CHARACTER);
    }
    shell.world->frame(testing::FRAME);
    ASSERT_EQ(shell.onShow(), "Character");
    EXPECT_EQ(testing::countLines(log, "finale: the round is done"), v.finale ? 1u : 0u);
    EXPECT_EQ(shell.urls.opened.size(), opened) << "nothing comes up over the finale";
    shell.run(RoundFinale::LENGTH + 0.1f);
    opened += v.storePage;
    EXPECT_EQ(shell.urls.opened.size(), opened);
    EXPECT_EQ(testing::countLines(log, "finale: over"), v.finale ? 1u : 0u);
  }
}

TEST(CharacterViewTest, PlayAsksForAnAdvertThenClicksThenShowsTheFaceTreatment) {
  ShellWorld shell;
  shell.show(GS::CHARACTER);
  auto& audio = static_cast<engine::HeadlessAudio&>(shell.world->audio());
  // What has happened when the advert is asked for: a sink sees the line as it is written.
  struct Probe : engine::LogSink {
    ShellWorld* shell;
    engine::HeadlessAudio* audio;
    size_t callsAtAdvert = 0;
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
  engine::Log::addSink(&probe);
  shell.view<CharacterView>()->playButtonClick();
  engine::Log::removeSink(&probe);
  EXPECT_FALSE(probe.faceBuiltAtAdvert);
  ASSERT_GT(audio.calls.size(), probe.callsAtAdvert);
  EXPECT_EQ(audio.calls[probe.callsAtAdvert].rfind("oneshot Game/ButtonClick", 0), 0u)
      << "the click after the advert";
  EXPECT_EQ(shell.onShow(), "FaceTreatment");
  EXPECT_EQ(shell.nav->navigationStack, (std::vector{GS::MAINMENU, GS::CHARACTER, GS::FACETREATMENT}));
}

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
