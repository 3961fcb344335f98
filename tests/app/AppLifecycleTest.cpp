// Going to the background, as SDL reports it on a phone: the app events are caught by the
// event filter the moment they are pushed, before any frame reads the queue.

#include "app/AppLifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/World.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class AppLifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    dir = fs::temp_directory_path() / ("spa-lifecycle-" + std::to_string(getpid()));
    fs::remove_all(dir);
    engine::WorldConfig config;
    config.settingsFile = dir / "settings.json";
    world = std::make_unique<engine::World>(config);
    lifecycle = std::make_unique<AppLifecycle>(*world);
    lifecycle->install();
  }
  void TearDown() override {
    lifecycle.reset();
    world.reset();
    SDL_Quit();
    fs::remove_all(dir);
  }
  // Returns whether the event stayed in the queue for the frame loop.
  bool push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
    SDL_Event got;
    bool queued = false;
    while (SDL_PollEvent(&got)) queued = queued || got.type == type;
    return queued;
  }
  int storedAgain(const char* key) {
    engine::StoredSettings fresh(dir / "settings.json");
    fresh.load();
    return fresh.getInt(key, -1);
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<AppLifecycle> lifecycle;
};

TEST_F(AppLifecycleTest, BackgroundPausesHoldsSoundAndSavesAndForegroundResumes) {
  world->settings().setInt("isGDPRInit", 1);
  EXPECT_FALSE(push(SDL_APP_WILLENTERBACKGROUND));
  EXPECT_TRUE(lifecycle->inBackground());
  EXPECT_TRUE(world->paused());
  auto& audio = static_cast<engine::HeadlessAudio&>(world->audio());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(storedAgain("isGDPRInit"), 1);

  // The "did" event follows and changes nothing; a value set meanwhile waits for the next save.
  world->settings().setInt("isGDPRInit", 2);
  push(SDL_APP_DIDENTERBACKGROUND);
  EXPECT_EQ(storedAgain("isGDPRInit"), 1);

  push(SDL_APP_WILLENTERFOREGROUND);
  EXPECT_TRUE(world->paused());
  push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(lifecycle->inBackground());
  EXPECT_FALSE(world->paused());
  EXPECT_FALSE(audio.paused());
}

TEST_F(AppLifecycleTest, AGameThatPausedItselfStaysPausedWhenItComesBack) {
  world->setPaused(true);
  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_TRUE(world->paused());
}

TEST_F(AppLifecycleTest, TerminatingSavesAndOtherEventsPassThrough) {
  world->settings().setInt("soundOn", 0);
  push(SDL_APP_TERMINATING);
  EXPECT_EQ(storedAgain("soundOn"), 0);
  EXPECT_TRUE(push(SDL_KEYDOWN));
  EXPECT_FALSE(world->paused());
}

}  // namespace
}  // namespace app
