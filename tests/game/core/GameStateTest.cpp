// The managers' one-instance rule, the debug log and the consent screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/ads/AdsManager.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/screens/Loading.h"

namespace game {
namespace {

using testing::FRAME;
namespace fs = std::filesystem;

// Scene 1 is loaded twice in one world. The managers of the first load must stay registered and
// keep their state, and those that come with the second load must be gone after a few frames,
// without having opened a screen of their own.
TEST(GameStateTest, ASecondLoadOfTheGameSceneKeepsTheFirstManagers) {
  auto world = testing::makeGameWorld();
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  GameManager* gm = world->service<GameManager>();
  NavigationManager* nav = world->service<NavigationManager>();
  ASSERT_TRUE(gm && nav);
  // This value is a mark: if a manager from the second load took over, the level chosen here would
  // be lost.
  gm->selectedLevel = "FACESPA";
  engine::GameObject* screen = nav->runningScene();

  ASSERT_TRUE(world->loadScene(1));
  // Frames have to pass before the count, so that the second load's managers have had their first
  // run and their removal is over.
  testing::run(*world, 0.1f);
  EXPECT_EQ(world->service<GameManager>(), gm);
  EXPECT_EQ(world->service<NavigationManager>(), nav);
  EXPECT_EQ(gm->selectedLevel, "FACESPA");
  // Root objects are counted, not components: one that bore both managers would count once. Two
  // means one root for each manager; copies left behind on roots of their own would raise it to
  // four.
  int managers = 0;
  for (engine::GameObject* root : world->roots())
    managers +=
        root->getComponent<GameManager>() != nullptr || root->getComponent<NavigationManager>() != nullptr;
  EXPECT_EQ(managers, 2);
  EXPECT_EQ(nav->navigationStack.size(), 1u) << "the copy's first run showed nothing";
  (void)screen;
}

// Managers and build settings belong to their world: a second world alive at the same time
// (a restart's new world before the old one has gone) keeps its own, and neither is taken for
// a later copy of the other's.
TEST(GameStateTest, EachWorldHasItsOwnManagersAndBuildSettings) {
  auto first = testing::makeGameWorld();
  auto second = testing::makeGameWorld();
  // Both objects bear the same name on purpose, so that a search by name that crossed from one
  // world to the other would show in the check on findByName below.
  engine::GameObject& a = first->createObject("Managers");
  engine::GameObject& b = second->createObject("Managers");
  GameManager& gmA = a.addComponent<GameManager>();
  GameManager& gmB = b.addComponent<GameManager>();
  // The first world runs before the second. If registration were shared between worlds, gmB would
  // be the later copy and its object would be removed.
  first->frame(FRAME);
  second->frame(FRAME);
  EXPECT_EQ(first->service<GameManager>(), &gmA);
  EXPECT_EQ(second->service<GameManager>(), &gmB);
  EXPECT_EQ(second->findByName("Managers"), &b) << "not destroyed as a later copy";

  // Only the second world is given settings; the first must still answer with the defaults.
  BuildSettings own;
  own.privacyPolicyUrl = "https://sparklespa.example/own-privacy";
  BuildSettings::setFor(*second, own);
  EXPECT_EQ(BuildSettings::of(*second).privacyPolicyUrl, own.privacyPolicyUrl);
  EXPECT_EQ(BuildSettings::of(*first).privacyPolicyUrl, BuildSettings{}.privacyPolicyUrl);

  // The lookup is made after a frame, when the removal is done. It must give null even though the
  // first world's manager is still alive.
  second->destroy(b);
  second->frame(FRAME);
  EXPECT_EQ(second->service<GameManager>(), nullptr) << "a manager that is gone is not registered";
  EXPECT_EQ(first->service<GameManager>(), &gmA);
}

// No frame is run here: the manager must be found straight after it is added, and its object must
// already be marked to outlive scene loads.
TEST(GameStateTest, TheInstanceIsFoundWhenNoneRegisteredYet) {
  auto world = testing::makeGameWorld();
  EXPECT_EQ(world->service<GameManager>(), nullptr);
  engine::GameObject& o = world->createObject("Late");
  o.addComponent<GameManager>();
  EXPECT_EQ(world->service<GameManager>(), o.getComponent<GameManager>());
  EXPECT_TRUE(world->survivesSceneLoads(o));
}

// Both log methods obey the same switch and write the same prefix; they differ in level, Info
// against Error. The capture starts after the first frame, so start-up lines do not count, and the
// total of two also shows that the quiet calls left nothing.
TEST(GameStateTest, DebugLogsOnlyWhenAskedWithTheirPrefix) {
  auto world = testing::makeGameWorld();
  auto& gm = world->createObject("GM").addComponent<GameManager>();
  world->frame(FRAME);
  EXPECT_EQ(GameManager::counter, 0);
  EXPECT_FALSE(gm.isGamePaused);
  engine::LogCapture log;
  gm.ShowDebugLogs = false;
  gm.logDebug("quiet");
  gm.logErrorDebug("quiet");
  EXPECT_TRUE(log.lines().empty());
  gm.ShowDebugLogs = true;
  gm.logDebug("LipBam");
  gm.logErrorDebug("oops");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "GameManager >> LipBam");
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(log.lines()[1].text, "GameManager >> oops");
  EXPECT_EQ(log.lines()[1].level, engine::LogLevel::Error);
}

// Runs the consent scene on a settings file on disk. start() leaves the file as an earlier run
// would have, then opens scene 0 on it, so the tests see what a child's next launch would do.
class LoadingTest : public ::testing::Test {
 protected:
  // The folder is removed before use as well: one left by an earlier process with the same id
  // could hold a consent already given.
  void SetUp() override {
    file = fs::temp_directory_path() / ("spa-loading-" + std::to_string(getpid()) + "/settings.json");
    fs::remove_all(file.parent_path());
  }
  void TearDown() override { fs::remove_all(file.parent_path()); }
  // Without a stored value no file is written, which makes it a first run. The world comes back
  // after 0.1 s of frames, by which time a consent already given has led on to scene 1.
  std::unique_ptr<engine::World> start(std::optional<int> stored, AdvertsForThisRun run = {}) {
    if (stored) {
      // A separate settings object writes the file and is gone before the world opens it.
      engine::StoredSettings s(file);
      s.setInt("isGDPRInit", *stored);
      s.save();
    }
    auto world = testing::makeGameWorld(file);
    // Provided before the scene loads, so that the popup can choose its text by it.
    world->provide(std::make_shared<AdvertsForThisRun>(run));
    // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which a function returning a
    // world cannot do.
    EXPECT_TRUE(world->loadScene(0));
    testing::run(*world, 0.1f);
    return world;
  }
  fs::path file;
};

TEST_F(LoadingTest, ConsentIsAskedUntilGivenThenSkipped) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    int scene;
    int after;
  };
  for (const Case c : {Case{"first run", std::nullopt, 0, 0}, Case{"closed on the popup", 0, 0, 0},
                       Case{"after OK", 1, 1, 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file.parent_path());
    auto world = start(c.stored);
    EXPECT_EQ(world->activeSceneIndex(), c.scene);
    EXPECT_TRUE(world->settings().hasKey("isGDPRInit"));
    // The fallback of -1 tells a missing key from a stored 0. A first run must end with 0 written,
    // and a stored 0 must ask again.
    EXPECT_EQ(world->settings().getInt("isGDPRInit", -1), c.after);
  }
}

TEST_F(LoadingTest, OkRecordsConsentAndOpensTheGameThePrivacyLinkLeavesThePopup) {
  auto world = start(std::nullopt);
  Loading* loading = world->findFirst<Loading>();
  ASSERT_NE(loading, nullptr);
  loading->onPrivacyClick();
  // The cast is unchecked, so it relies on the test world being built with a RecordingUrlOpener.
  auto* url = static_cast<engine::RecordingUrlOpener*>(world->services().url);
  EXPECT_EQ(url->opened, std::vector<std::string>{BuildSettings::of(*world).privacyPolicyUrl});
  // Frames pass before the check, so a scene change wrongly asked for by the link would have
  // happened by now.
  testing::run(*world, 0.1f);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  EXPECT_NE(world->findByName("Consent Popup"), nullptr);

  loading->onOkClicked();
  testing::run(*world, 0.1f);
  EXPECT_EQ(world->settings().getInt("isGDPRInit", -1), 1);
  EXPECT_EQ(world->activeSceneIndex(), 1);
  ASSERT_NE(world->service<NavigationManager>(), nullptr);
  EXPECT_EQ(world->service<NavigationManager>()->runningScene()->name(), "MainMenu");
}

TEST_F(LoadingTest, TheConsentSpeaksOfAdvertsOnlyInARunThatShowsThem) {
  // The browser build (and --no-ads) runs without adverts: its consent does not mention them.
  for (const bool adsFree : {false, true}) {
    SCOPED_TRACE(adsFree ? "without adverts" : "with adverts");
    fs::remove_all(file.parent_path());
    auto world = start(std::nullopt, AdvertsForThisRun{.adsFree = adsFree});
    engine::GameObject* body = world->findByName("Body");
    ASSERT_NE(body, nullptr);
    const engine::Text* text = body->getComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    const engine::Strings& strings = world->resources().strings();
    EXPECT_EQ(text->text, strings.get(adsFree ? Loading::NO_ADS_BODY_KEY : "consent.body"));
    // The leading space matters: a word such as "loads" contains "ads" but must not count as a
    // mention of adverts.
    EXPECT_EQ(text->text.find(" ads") != std::string::npos, !adsFree) << text->text;
  }
}

// The warning count runs on through the three loads. The number given for screenshotFolder keeps
// the default and warns once, the unclosed array gives defaults and a second warning, and a file
// that does not exist gives defaults with no warning, so the count stays at two.
TEST(BuildSettingsTest, DefaultsFillWhatTheFileLacksAndABadFileWarns) {
  const fs::path dir = fs::temp_directory_path() / ("spa-build-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "good.json") << R"({"packageIdentifier": "com.example.spa", "screenshotFolder": 3})";
  std::ofstream(dir / "bad.json") << "[1, 2";
  engine::LogCapture log;
  const BuildSettings good = BuildSettings::load(dir / "good.json");
  EXPECT_EQ(good.storeUrl(), "market://details?id=com.example.spa");
  EXPECT_EQ(good.screenshotFolder, BuildSettings{}.screenshotFolder);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
  const BuildSettings bad = BuildSettings::load(dir / "bad.json");
  EXPECT_EQ(bad.packageIdentifier, BuildSettings{}.packageIdentifier);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
  EXPECT_EQ(BuildSettings::load(dir / "none.json").privacyPolicyUrl, BuildSettings{}.privacyPolicyUrl);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
