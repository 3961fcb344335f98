// The main menu: its entrance and pulse, the quit popup on the back key, quitting, its links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"
#include "engine/time/Tween.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/MainView.h"
#include "game/screens/ShellTestWorld.h"

namespace game {
namespace {

using testing::FRAME;
using testing::ShellWorld;

float scaleX(const engine::GameObject* o) { return o->transform().localScale().x; }

// Runs frames until `at` seconds after `from`.
void runTo(engine::World& world, double from, double at) {
  while (world.time() - from < at - 1e-6) world.frame(FRAME);
}

TEST(MainViewTest, EntranceAndPulseAtTheirTimesWithAndWithoutTheTitle) {
  // Times after the screen first ran; the scale the title and the play button have then.
  struct Sample {
    double at;
    float title;   // expected x scale of the title, or -1: only "grows" / "pulses" matters
    float button;  // the same for the play button
  };
  constexpr float GROWING = -1, PULSING_UP = -2;
  const std::vector<Sample> samples = {
      {0.15, 0, 0},              // nothing yet: both start at the template's scale of 0
      {0.45, GROWING, 0},        // the title scales in from 0.2 s
      {0.65, GROWING, 0},        // the button waits for 0.7 s
      {0.95, GROWING, GROWING},  // both on their way in
      {1.27, 0.9f, GROWING},     // the title arrived (1 s from 0.2 s); its pulse waits for 1.3 s
      {1.55, PULSING_UP, GROWING},
      {1.77, PULSING_UP, 1},  // the button arrived; its pulse waits for 1.8 s
      {2.05, PULSING_UP, PULSING_UP},
  };
  for (bool withTitle : {true, false}) {
    SCOPED_TRACE(withTitle ? "with the title" : "without the title");
    ShellWorld shell;
    MainView* menu = shell.view<MainView>();
    ASSERT_NE(menu, nullptr);
    engine::GameObject* title = menu->title;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(menu->playButton, nullptr);
    if (!withTitle) menu->title = nullptr;  // before the entrance begins
    // The game scene's first frame built the menu and started it, before drawing it.
    const double started = shell.world->time();
    float lastTitle = scaleX(title), lastButton = scaleX(menu->playButton);
    for (const Sample& s : samples) {
      SCOPED_TRACE("at " + std::to_string(s.at) + " s");
      runTo(*shell.world, started, s.at);
      const float t = scaleX(title), b = scaleX(menu->playButton);
      if (!withTitle) {
        EXPECT_EQ(t, 0) << "a title left out is never animated";
        EXPECT_EQ(engine::tween::count(*title), 0u);
      } else if (s.title >= 0) {
        EXPECT_NEAR(t, s.title, 1e-4);
      } else if (s.title == GROWING) {
        EXPECT_GT(t, lastTitle);
        EXPECT_LT(t, 0.9f);
      } else {
        EXPECT_GT(t, 0.9f);
        EXPECT_LT(t, 0.95f);
      }
      if (s.button >= 0) {
        EXPECT_NEAR(b, s.button, 1e-4);
      } else if (s.button == GROWING) {
        EXPECT_GT(b, lastButton);
        EXPECT_LT(b, 1.0f);
      } else {
        EXPECT_GT(b, 1.0f);
        EXPECT_LT(b, 1.05f);
      }
      lastTitle = t;
      lastButton = b;
    }
    // The pulses swing back and forth without end: down again 0.5 s after their peak.
    runTo(*shell.world, started, 1.8 + 0.5 + 0.5);  // the button's pulse back at its start
    EXPECT_NEAR(scaleX(menu->playButton), 1.0f, 0.01f);
    EXPECT_EQ(engine::tween::count(*menu->playButton), 1u);
    if (withTitle) {
      EXPECT_EQ(engine::tween::count(*title), 1u);
      // The pulse aims at a depth of 0, the entrance at 1.
      runTo(*shell.world, started, 1.3 + 0.5);
      EXPECT_NEAR(title->transform().localScale().z, 0.0f, 1e-3);
    }
  }
}

// The back key opens the quit popup and, pressed again, answers it as No does. The menu's advert
// is asked for only once the popup has shrunk away, never over it, and not at all when the
// popup came back before that.
TEST(MainViewTest, TheBackKeyOpensAndClosesTheQuitPopupAndTheAdvertWaitsTillItIsGone) {
  ShellWorld shell;
  MainView* menu = shell.view<MainView>();
  ASSERT_NE(menu, nullptr);
  engine::GameObject* popup = menu->quitPopup;
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->activeSelf()) << "the template hides it";
  engine::LogCapture log;
  struct Step {
    const char* what;
    bool back;       // the back key, else only time
    float thenRun;   // seconds run after it
    float scale;     // the popup's scale then
    size_t adverts;  // advert requests so far
  };
  const Step steps[] = {
      {"opened", true, MainView::POPUP_IN_TIME + 0.05f, 1, 0},
      {"closed, shrinking", true, MainView::POPUP_OUT_TIME - 0.1f, -1, 0},
      {"shrunk away: now the advert", false, 0.15f, 0, 1},
      {"opened again", true, 0.1f, -1, 1},
      {"closed again", true, 0.1f, -1, 1},
      {"opened before the shrink ended", true, MainView::POPUP_IN_TIME + MainView::POPUP_OUT_TIME, 1, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.back) shell.back();
    shell.run(step.thenRun);
    EXPECT_TRUE(popup->activeSelf()) << "only ever shrunk";
    if (step.scale >= 0) {
      EXPECT_EQ(scaleX(popup), step.scale);
    }
    EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), step.adverts);
    EXPECT_EQ(shell.nav->navigationStack, std::vector{GameScene::MAINMENU});
    EXPECT_EQ(shell.view<MainView>(), menu) << "the screen is not built again";
  }
}

TEST(MainViewTest, WhileTheQuitPopupIsUpNothingOfTheMenuUnderItIsPressed) {
  ShellWorld shell;
  shell.run(2.0f);  // the play button has scaled in
  shell.back();
  shell.run(MainView::POPUP_IN_TIME + 0.05f);
  // The play button and the rate-us and privacy buttons, through the popup's dimmed background.
  for (const auto& p : {std::pair{640.0f, 510.0f}, std::pair{1180.0f, 630.0f}, std::pair{100.0f, 630.0f}}) {
    shell.tap(p.first, p.second);
    EXPECT_EQ(shell.onShow(), "MainMenu");
    EXPECT_EQ(shell.world->findFirst<GrownUpGate>(), nullptr);
  }
}

TEST(MainViewTest, WithoutAQuitPopupTheBackKeyDoesNothingHere) {
  ShellWorld shell;
  MainView* menu = shell.view<MainView>();
  engine::GameObject* popup = menu->quitPopup;
  menu->quitPopup = nullptr;
  engine::LogCapture log;
  shell.back();
  EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), 0u) << "no popup, no advert";
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(shell.nav->navigationStack, std::vector{GameScene::MAINMENU});
}

TEST(MainViewTest, NoShrinksThePopupAndTheBackKeyBringsItBack) {
  ShellWorld shell;
  MainView* menu = shell.view<MainView>();
  engine::GameObject* popup = menu->quitPopup;
  shell.back();
  shell.run(0.6f);
  engine::LogCapture log;
  menu->onQuitNoButtonClicked();
  EXPECT_TRUE(log.contains("GameManager >> QuitNo Clicked"));
  shell.run(0.2f);
  const float halfway = scaleX(popup);
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 1.0f);
  shell.run(0.25f);
  EXPECT_EQ(popup->transform().localScale(), (engine::Vec3{0, 0, 0})) << "shrunk over 0.4 s";
  EXPECT_TRUE(popup->activeSelf()) << "only shrunk, still active";
  EXPECT_EQ(shell.app.quitCalls, 0);

  EXPECT_EQ(testing::countLines(log, testing::ADVERT_LINE), 1u) << "asked once the popup is gone";
  shell.back();
  shell.run(0.3f);
  EXPECT_LT(scaleX(popup), 1.0f);
  shell.run(0.25f);
  EXPECT_EQ(popup->transform().localScale(), (engine::Vec3{1, 1, 1})) << "back over 0.5 s";
}

// Quitting: what the app control sees at the moment it is asked to quit.
struct QuitProbe : engine::AppControl {
  engine::LogCapture* log = nullptr;
  std::filesystem::path settingsFile;
  int quitCalls = 0;
  bool lineBefore = false;
  std::string savedSettings;
  void quit() override {
    ++quitCalls;
    lineBefore = log && log->contains("GameManager >> QuitYes Clicked");
    std::ifstream in(settingsFile);
    std::stringstream ss;
    ss << in.rdbuf();
    savedSettings = ss.str();
  }
  bool quitRequested() const override { return quitCalls > 0; }
};

TEST(MainViewTest, YesLogsThenQuitsWithTheSettingsSaved) {
  const auto dir = std::filesystem::temp_directory_path() / ("spa-mainview-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::LogCapture log;
  QuitProbe probe;
  probe.log = &log;
  probe.settingsFile = dir / "settings.json";
  engine::Services services;
  services.app = &probe;
  testing::ShellWorld shell(services, probe.settingsFile);
  shell.world->settings().setInt("isGDPRInit", 1);
  shell.back();
  shell.view<MainView>()->onQuitYesButtonClicked();
  EXPECT_EQ(probe.quitCalls, 1);
  EXPECT_TRUE(probe.lineBefore) << "the log line comes first";
  EXPECT_NE(probe.savedSettings.find("isGDPRInit"), std::string::npos) << "saved on the way out";
  std::filesystem::remove_all(dir);
}

TEST(MainViewTest, RateUsAndPrivacyOpenTheirPages) {
  ShellWorld shell;
  MainView* menu = shell.view<MainView>();
  menu->rateUs();
  menu->onPrivacyClick();
  EXPECT_EQ(shell.urls.opened, (std::vector<std::string>{"market://details?id=com.sparklespa.kids",
                                                         "https://sparklespa.example/privacy"}));
}

// Play answers from the menu's first frame, while it is still nothing or growing in: a tap on its
// place leads to the character screen once, whenever it comes.
TEST(MainViewTest, PlayAnswersATapOnItsPlaceFromTheMenusFirstFrame) {
  struct Case {
    const char* what;
    float after;                       // seconds after the menu was built
    std::pair<float, float> down, up;  // the press and the release, read off a screenshot
    bool plays;
  };
  const std::pair<float, float> middle{640, 510}, edge{535, 410}, beside{500, 510};
  const std::vector<Case> cases{
      {"the first frame, nothing shown yet", 0, middle, middle, true},
      {"0.3 s, still nothing", 0.3f, middle, middle, true},
      {"0.6 s, still nothing", 0.6f, middle, middle, true},
      {"1 s, growing, on the corner it will reach", 1.0f, edge, edge, true},
      {"grown", 2.0f, middle, middle, true},
      {"the first frame, let go off its place", 0, middle, beside, false},
      {"the first frame, beside its place", 0, beside, beside, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellWorld shell;
    engine::LogCapture log;
    if (c.after > 0) shell.run(c.after);
    shell.world->input().pushPointerDown({c.down.first, 720 - c.down.second});
    shell.world->frame(FRAME);
    shell.world->input().pushPointerUp({c.up.first, 720 - c.up.second});
    shell.world->frame(FRAME);
    shell.run(0.2f);
    EXPECT_EQ(shell.onShow(), c.plays ? "Character" : "MainMenu");
    EXPECT_EQ(testing::countLines(log, "screen: Character"), c.plays ? 1u : 0u);
  }
}

}  // namespace
}  // namespace game
