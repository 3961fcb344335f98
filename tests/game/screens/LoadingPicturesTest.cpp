// The loading screen waits for every picture of the game, its bar showing how far they are.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Services.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/GameTestWorld.h"
#include "game/screens/Loading.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::FRAME;

// The tests set these counts by hand between frames. The world is given a pointer to this object,
// so a changed count can be seen without building the world again.
struct FakePictures : engine::PictureLoader {
  int ready = 0, total = 0;
  int picturesReady() const override { return ready; }
  int picturesTotal() const override { return total; }
};

class LoadingPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's settings.
    file =
        fs::temp_directory_path() / ("spa-loading-pictures-" + std::to_string(getpid()) + "/settings.json");
    fs::remove_all(file.parent_path());
  }
  void TearDown() override { fs::remove_all(file.parent_path()); }

  // Consent has to be saved before the world is built on the same file. With nullopt no file is
  // written, so the world starts with the question unanswered.
  std::unique_ptr<engine::World> start(std::optional<int> consent) {
    if (consent) {
      engine::StoredSettings s(file);
      s.setInt(Loading::CONSENT_KEY, *consent);
      s.save();
    }
    registerGameComponents();
    engine::WorldConfig config;
    config.assetRoot = testing::ASSETS;
    config.settingsFile = file;
    engine::Services services;
    services.pictures = &pictures;
    auto world = std::make_unique<engine::World>(config, services);
    // This can't be an ASSERT, which returns without a value and so won't compile in a function
    // that returns a world.
    EXPECT_TRUE(world->loadScene(0));
    world->frame(FRAME);
    return world;
  }
  float barFill(engine::World& world) const {
    Loading* loading = world.findFirst<Loading>();
    // -1 lies outside the fill range of 0 to 1, so a missing screen or bar fails the comparison
    // instead of crashing the test.
    return loading && loading->progressBar ? loading->progressBar->fillAmount : -1.0f;
  }

  fs::path file;
  FakePictures pictures;
};

TEST_F(LoadingPicturesTest, TheGameOpensOnlyOnceEveryPictureIsReadyTheBarFillingMeanwhile) {
  struct Case {
    const char* name;
    std::optional<int> consent;
    bool pressOk;
  };
  for (const Case c :
       {Case{"consent given before", 1, false}, Case{"OK pressed while loading", std::nullopt, true}}) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for both cases. Without this, the consent saved by the first case would
    // still be there for the second.
    fs::remove_all(file.parent_path());
    pictures = {};
    pictures.ready = 10;
    pictures.total = 40;
    auto world = start(c.consent);
    if (c.pressOk) world->findFirst<Loading>()->onOkClicked();
    world->frame(FRAME);
    EXPECT_EQ(world->activeSceneIndex(), 0);
    // 10 of 40 pictures gives 0.25.
    EXPECT_FLOAT_EQ(barFill(*world), 0.25f);
    // Consent is settled: the popup goes, the bar stays.
    const engine::GameObject* popup = world->findFirst<Loading>()->consentPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->activeInHierarchy());

    // One picture short: half a second of frames must still not open the game, and the bar stands
    // at 0.975.
    pictures.ready = 39;
    testing::run(*world, 0.5f);
    EXPECT_EQ(world->activeSceneIndex(), 0);
    EXPECT_NEAR(barFill(*world), 39.0f / 40.0f, 1e-6);

    pictures.ready = 40;
    // The scene change is given two frames to take effect.
    world->frame(FRAME);
    world->frame(FRAME);
    EXPECT_EQ(world->activeSceneIndex(), 1);
  }
}

TEST_F(LoadingPicturesTest, WithoutConsentThePopupWaitsEvenWhenEveryPictureIsReady) {
  // With 40 of 40 ready, only the missing consent can hold the game back.
  pictures.ready = pictures.total = 40;
  auto world = start(std::nullopt);
  testing::run(*world, 1.0f);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  EXPECT_FLOAT_EQ(barFill(*world), 1.0f);
  const engine::GameObject* popup = world->findFirst<Loading>()->consentPopup;
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->activeInHierarchy());
}

}  // namespace
}  // namespace game
