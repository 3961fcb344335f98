// The game's own share of a busy frame on a real treatment screen: the game scene with its
// managers, the screen built from its template by navigation, a tool held on the character so
// that its contact calls the mode operation on every physics step, the idle animations, the
// tray wiggle and the screen's sequences running. Headless: logic only, no drawing. The log is
// kept (its lines are part of the work) but not echoed to the terminal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/treatments/LegSpaView.h"

using namespace engine;

namespace {

constexpr int GAME_SCENE = 1;
constexpr float PHYSICS_FRAME = 0.02f;  // one physics step in every frame: the worst frame

std::unique_ptr<World> gameWorld() {
  game::registerGameComponents();
  WorldConfig config;
  config.assetRoot = SPA_ASSETS;
  auto world = std::make_unique<World>(config);
  world->loadScene(GAME_SCENE);
  world->frame(PHYSICS_FRAME);
  return world;
}

// The leg spa during the razor step: the razor rubs the right leg, both of the razor's calls per
// physics step run (and log), the hair is put back every 100 frames so the work never runs out.
void BM_LegSpaFrame(benchmark::State& state) {
  LogCapture log;  // also keeps the lines off the terminal
  auto world = gameWorld();
  world->findFirst<game::NavigationManager>()->replaceScene(game::GameScene::LEGSPA);
  world->frame(PHYSICS_FRAME);
  world->frame(PHYSICS_FRAME);
  auto* view = world->findFirst<game::LegSpaView>();
  if (!view) {
    state.SkipWithError("the leg spa was not built");
    return;
  }
  GameObject& screen = view->gameObject();
  GameObject* razor = screen.findChild("Razor");
  GameObject* leg = view->rightLegLongHair ? &view->rightLegLongHair->gameObject() : nullptr;
  if (!razor || !leg) {
    state.SkipWithError("no razor or no right leg in the leg spa");
    return;
  }
  view->setStep("Razor");
  const Vec3 spot = leg->transform().position();
  int frames = 0;
  double razorCalls = 0;
  for (auto _ : state) {
    // The razor's working end is above its centre; rubbing moves it a little every frame.
    const float t = float(frames) * PHYSICS_FRAME;
    razor->transform().setPosition({spot.x + 0.1f * std::sin(t * 9), spot.y - 0.6f, spot.z});
    world->frame(PHYSICS_FRAME);
    if (++frames % 100 == 0) {
      view->rightLegLongHair->color.a = 1;
      view->rightLegShortHair->color.a = 0;
      for (const LogLine& line : log.lines()) razorCalls += line.text.rfind("Which Leg", 0) == 0;
      log.clear();
    }
  }
  state.counters["objects"] = double(world->objectCount());
  // Two per frame when the razor's contact calls the screen on every physics step.
  state.counters["razorCallsPerFrame"] = frames >= 100 ? razorCalls / double(frames - frames % 100) : 0;
}
BENCHMARK(BM_LegSpaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
