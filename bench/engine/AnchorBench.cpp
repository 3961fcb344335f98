// What holding UI to the view's edges costs: the anchor pass every frame, and laying a screen out
// again when the window is resized or the device turns.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/scene/Layout.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// 300 pictures in 30 groups under a canvas, the first `anchored` groups held to the edges in turn.
std::string anchoredScreen(int anchored) {
  static const char* ANCHORS[] = {"left",    "right",    "top",        "bottom",
                                  "topLeft", "topRight", "bottomLeft", "bottomRight"};
  std::ostringstream s;
  s << R"({"objects": [{"name": "Screen", "components": [{"type": "Canvas"}], "children": [)";
  for (int g = 0; g < 30; ++g) {
    if (g) s << ",";
    s << R"({"name": "G)" << g << R"(", "position": [)" << (g % 6) * 200 - 500 << ", " << (g / 6) * 120 - 300
      << "]";
    if (g < anchored) s << R"(, "anchor": ")" << ANCHORS[g % 8] << R"(")";
    s << R"(, "children": [)";
    for (int p = 0; p < 9; ++p)
      s << (p ? "," : "") << R"({"name": "P)" << p
        << R"(", "size": [64, 64], "components": [{"type": "Image"}]})";
    s << "]}";
  }
  s << "]}]}";
  return s.str();
}

GameObject* build(World& world, int anchored) {
  registerEngineComponents();
  Layouts layouts("", nullptr);
  std::vector<std::string> errors;
  auto file = layouts.parse("anchored.json", anchoredScreen(anchored), errors);
  if (!file) throw std::runtime_error(errors.front());
  return world.instantiate(*file);
}

}  // namespace

// One frame of the screen with 0 and with 20 anchored groups: the difference is the anchor pass.
static void BM_FrameWithAnchors(benchmark::State& state) {
  World world;
  build(world, int(state.range(0)));
  world.setScreenSize(2340, 1080);
  world.frame(1 / 60.f);
  for (auto _ : state) world.frame(1 / 60.f);
}
BENCHMARK(BM_FrameWithAnchors)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// A turn of the device between a phone's and a tablet's shape, 20 anchored groups.
static void BM_ResizeRelayout(benchmark::State& state) {
  World world;
  build(world, 20);
  bool phone = false;
  for (auto _ : state) {
    phone = !phone;
    world.setScreenSize(phone ? 2340 : 2048, phone ? 1080 : 1536);
  }
}
BENCHMARK(BM_ResizeRelayout)->Unit(benchmark::kMicrosecond);
