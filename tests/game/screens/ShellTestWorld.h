#pragma once
// The game scene on a headless world for the shell screens' tests, with the services a test
// wants to watch (links, quitting, sound) and the few gestures the tests use.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "game/GameComponents.h"
#include "game/GameTestWorld.h"
#include "game/ads/AdsManager.h"
#include "game/core/BuildSettings.h"
#include "game/core/NavigationManager.h"

namespace game::testing {

inline const std::string ADVERT_LINE = "AdsManagerX >> ShowGameStateAd called for State = MAINMENU";

struct ShellWorld {
  engine::RecordingUrlOpener urls;
  engine::RecordingAppControl app;
  std::unique_ptr<engine::World> world;
  NavigationManager* nav = nullptr;

  // services.url and services.app default to this fixture's recorders; `build` is the world's
  // build settings.
  explicit ShellWorld(engine::Services services = {}, std::filesystem::path settingsFile = {},
                      BuildSettings build = {}) {
    registerGameComponents();
    if (!services.url) services.url = &urls;
    if (!services.app) services.app = &app;
    engine::WorldConfig config;
    config.assetRoot = ASSETS;
    config.settingsFile = std::move(settingsFile);
    world = std::make_unique<engine::World>(config, services);
    // The tests read the advert requests' lines.
    world->provide(std::make_shared<AdvertsForThisRun>(AdvertsForThisRun{.debugLogs = true}));
    BuildSettings::setFor(*world, std::move(build));
    EXPECT_TRUE(world->loadScene(1));
    world->frame(FRAME);
    nav = world->service<NavigationManager>();
  }

  ~ShellWorld() { world.reset(); }
  ShellWorld(const ShellWorld&) = delete;
  ShellWorld& operator=(const ShellWorld&) = delete;

  std::string onShow() const { return nav && nav->runningScene() ? nav->runningScene()->name() : "(none)"; }
  template <class T>
  T* view() const {
    return nav && nav->runningScene() ? nav->runningScene()->getComponent<T>() : nullptr;
  }
  // Shows a screen and lets it start.
  void show(GameScene scene) {
    nav->setGameScene(scene);
    world->frame(FRAME);
  }
  void back() {
    world->input().pushKeyDown(engine::Key::Back);
    world->frame(FRAME);
    world->input().pushKeyUp(engine::Key::Back);
    world->frame(FRAME);
  }
  // A press and release at a point of the 1280 x 720 view, read off a screenshot (origin top left).
  void tap(float x, float y) {
    const engine::Vec2 p{x, 720 - y};
    world->input().pushPointerDown(p);
    world->frame(FRAME);
    world->input().pushPointerUp(p);
    world->frame(FRAME);
  }
  void run(float seconds) { testing::run(*world, seconds); }
};

inline size_t countLines(const engine::LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const std::string& line : log.texts()) n += line == text;
  return n;
}

}  // namespace game::testing
