// The face spa's frame logic on a headless world from its real layout: every wiggle, preset and
// drifting cloud running, the clock turning, the mask brush held on the face so that each
// physics step calls the mask operation. Every frame runs one physics step (the worst frame).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/fx/ActionManager.h"
#include "game/treatments/FaceSpaView.h"

using namespace engine;

static void BM_FrameFaceSpa(benchmark::State& state) {
  game::registerGameComponents();
  WorldConfig config;
  config.assetRoot = SPA_ASSETS;
  World world(config);
  world.createObject("GameManager").addComponent<game::GameManager>();
  std::vector<std::string> errors;
  auto layout = world.layouts().load("screens/FaceSpa.json", errors);
  if (!layout) {
    state.SkipWithError("the face spa layout did not load");
    return;
  }
  GameObject* screen = world.instantiate(*layout);
  world.frame(1 / 60.f);
  auto* view = screen->getComponent<game::FaceSpaView>();
  view->clock->setActive(true);
  for (GameObject* pimple : view->pimples) pimple->getComponent<game::ActionManager>()->setEnabled(true);
  GameObject* brush = screen->child(0);
  for (size_t i = 0; i < screen->childCount(); ++i)
    if (screen->child(i)->tag() == "MaskBrush") brush = screen->child(i);
  const Vec3 onFace = view->mask->gameObject().transform().position();
  float t = 0;
  for (auto _ : state) {
    t += 1 / 60.f;
    brush->transform().setPosition({onFace.x + std::sin(t * 6) * 0.5f, onFace.y, 0});
    view->mask->color.a = 0.5f;  // never full: every call paints
    world.frame(0.02f);
  }
  state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(BM_FrameFaceSpa)->Unit(benchmark::kMicrosecond);
