// The game's life on a phone, through the same road as the app's frame loop: SDL events pushed
// into SDL's queue, the app's event filter, SdlInput, the world. A second tap or a finger with
// the mouse copy SDL makes of it never make one press act twice; the background holds the
// game, its sound and its clock, and saves; the foreground brings them all back.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLifecycle.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/core/NavigationManager.h"
#include "platform/sdl/SdlInput.h"

namespace app {
namespace {

namespace fs = std::filesystem;
constexpr float FRAME = 1.0f / 60;
constexpr int GAME_SCENE = 1;
constexpr int SETTLE_FRAMES = 180;  // the screen's entrance is over

class GameLifeTest : public testing::Test {
 public:  // the cases below drive it
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::platform::SdlInput::setHints();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    game::registerGameComponents();
    dir = fs::temp_directory_path() / ("spa-gamelife-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path assets = fs::path(SPA_SOURCE_DIR) / "assets";
    resources = std::make_unique<engine::Resources>(assets);
    layouts = std::make_unique<engine::Layouts>(assets / "layouts", resources.get());
    startGame();
  }
  // A fresh start of the game, as a new process would make it, on the same settings folder.
  void startGame() {
    lifecycle.reset();
    input.reset();
    world.reset();
    engine::WorldConfig config;
    config.assetRoot = fs::path(SPA_SOURCE_DIR) / "assets";
    config.settingsFile = dir / "settings.json";
    engine::Services services;
    services.resources = resources.get();
    services.layouts = layouts.get();
    world = std::make_unique<engine::World>(config, services);
    input = std::make_unique<engine::platform::SdlInput>(world->input());
    input->setGeometry(1280, 720, 1280, 720, SDL_Rect{0, 0, 1280, 720});
    lifecycle = std::make_unique<AppLifecycle>(*world);
    lifecycle->install();
    ASSERT_TRUE(world->loadScene(GAME_SCENE));
    frames(SETTLE_FRAMES);
    nav = world->service<game::NavigationManager>();
    ASSERT_NE(nav, nullptr);
  }
  void TearDown() override {
    lifecycle.reset();
    input.reset();
    world.reset();
    SDL_Quit();
    fs::remove_all(dir);
  }

  // The frame loop: SDL's queue to the input, then a world frame unless the app is away.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) input->handle(e);
      if (!lifecycle->inBackground()) world->frame(FRAME);
    }
  }
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void pushApp(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    push(e);
  }
  void finger(Uint32 type, SDL_FingerID id, engine::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / 1280;
    e.tfinger.y = p.y / 720;
    push(e);
  }
  // The mouse event SDL makes from a finger (its "which" says so).
  void mouseCopy(Uint32 type, engine::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    push(e);
  }
  // The first button on show, in window pixels (top-left origin).
  engine::Vec2 firstButton() {
    engine::Vec2 found{-1, -1};
    const engine::CameraView view = world->mainCameraView();
    world->forEachInTreeOrder([&](engine::GameObject& o) {
      if (found.x >= 0) return;
      if (auto* b = o.getComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->interactable) {
        const engine::Vec3 s = view.worldToScreen(o.transform().position());
        found = {s.x, 720 - s.y};
      }
    });
    return found;
  }

  fs::path dir;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::Layouts> layouts;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::platform::SdlInput> input;
  std::unique_ptr<AppLifecycle> lifecycle;
  game::NavigationManager* nav = nullptr;
};

TEST_F(GameLifeTest, OnePressActsOnceWhateverComesWithIt) {
  struct Case {
    const char* name;
    void (*send)(GameLifeTest& t, engine::Vec2 at);
  };
  const Case cases[] = {
      {"a tap",
       [](GameLifeTest& t, engine::Vec2 p) {
         t.finger(SDL_FINGERDOWN, 1, p);
         t.frames(2);
         t.finger(SDL_FINGERUP, 1, p);
       }},
      {"a finger with its mouse copy",
       [](GameLifeTest& t, engine::Vec2 p) {
         t.finger(SDL_FINGERDOWN, 1, p);
         t.mouseCopy(SDL_MOUSEBUTTONDOWN, p);
         t.frames(2);
         t.finger(SDL_FINGERUP, 1, p);
         t.mouseCopy(SDL_MOUSEBUTTONUP, p);
       }},
      {"a second finger down and up while the first is held",
       [](GameLifeTest& t, engine::Vec2 p) {
         t.finger(SDL_FINGERDOWN, 1, p);
         t.frames(1);
         t.finger(SDL_FINGERDOWN, 2, p);
         t.frames(1);
         t.finger(SDL_FINGERUP, 2, p);
         t.frames(1);
         t.finger(SDL_FINGERUP, 1, p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startGame();
    const size_t before = nav->navigationStack.size();
    const engine::Vec2 button = firstButton();
    ASSERT_GE(button.x, 0) << "no button on the first screen";
    c.send(*this, button);
    frames(30);
    EXPECT_EQ(nav->navigationStack.size(), before + 1);
  }
}

TEST_F(GameLifeTest, BackgroundHoldsClockAndSoundAndSavesAndForegroundBringsThemBack) {
  auto& audio = static_cast<engine::HeadlessAudio&>(world->audio());
  world->settings().setInt("isGDPRInit", 1);
  const double clock = world->time();
  pushApp(SDL_APP_WILLENTERBACKGROUND);
  pushApp(SDL_APP_DIDENTERBACKGROUND);
  frames(120);
  EXPECT_TRUE(lifecycle->inBackground());
  EXPECT_EQ(world->time(), clock);
  EXPECT_TRUE(audio.paused());
  {
    engine::StoredSettings stored(dir / "settings.json");
    ASSERT_TRUE(stored.load());
    EXPECT_EQ(stored.getInt("isGDPRInit"), 1);
  }
  const size_t screens = nav->navigationStack.size();
  pushApp(SDL_APP_WILLENTERFOREGROUND);
  pushApp(SDL_APP_DIDENTERFOREGROUND);
  frames(60);
  EXPECT_FALSE(lifecycle->inBackground());
  EXPECT_FALSE(audio.paused());
  EXPECT_NEAR(world->time(), clock + 60 * FRAME, 1e-3);
  EXPECT_EQ(nav->navigationStack.size(), screens);
}

}  // namespace
}  // namespace app
