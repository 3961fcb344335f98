// Engine costs that the game depends on: building a screen from its template, one frame of a
// busy screen, and reading every layout of a seven-screen game.

#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// A screen component like the game's: references, a list and event-bound operations.
class BenchScreen : public Component {
 public:
  // Set from the layout text, where screenLayout gives a path such as "Screen/G0/P0" for this
  // field and a list of two such paths for tools.
  Image* progressBar = nullptr;
  std::vector<Image*> tools;
  int calls = 0;
  void OnToolMode() { ++calls; }
  // Never finishes by itself: each pass suspends for 0.05 s and then counts once, so a started
  // routine stays as load for the whole run.
  Routine Pulse() {
    for (;;) {
      co_await wait(0.05f);
      ++calls;
    }
  }
  // These strings are what the layout JSON and startRoutine("Pulse") refer to, so a rename here
  // has to be repeated in screenLayout and BM_FrameBusyScreen.
  static void describe(Describe<BenchScreen>& d) {
    d.field("progressBar", &BenchScreen::progressBar);
    d.field("tools", &BenchScreen::tools);
    d.operation("OnToolMode", &BenchScreen::OnToolMode);
    d.routine("Pulse", &BenchScreen::Pulse);
  }
};

// 300 objects: 30 groups of 10 pictures, some with buttons bound to the screen, colliders on
// every fifth.
std::string screenLayout(const std::string& name, int objects = 300) {
  // The name goes into the JSON and its object paths unescaped, so it must hold no quotes or
  // backslashes.
  std::ostringstream s;
  s << R"({"objects": [{"name": ")" << name
    << R"(", "components": [{"type": "Canvas"}, {"type": "BenchScreen",
       "progressBar": ")"
    << name << R"(/G0/P0", "tools": [")" << name << R"(/G0/P1", ")" << name << R"(/G1/P1"]}], "children": [)";
  // A group counts as ten objects, itself and nine pictures, and a remainder is dropped: 300 and
  // 305 both give 30 groups. The root comes on top, making 301.
  const int groups = objects / 10;
  for (int g = 0; g < groups; ++g) {
    if (g) s << ",";
    // Six columns 200 apart and rows 120 apart: group 29 is column 5, row 4, so it lands at (500,
    // 180).
    s << R"({"name": "G)" << g << R"(", "position": [)" << (g % 6) * 200 - 500 << ", " << (g / 6) * 120 - 300
      << R"(], "children": [)";
    for (int p = 0; p < 9; ++p) {
      if (p) s << ",";
      s << R"({"name": "P)" << p << R"(", "position": [)" << p * 12
        << R"(, 0], "size": [64, 64], "components": [)"
        << R"({"type": "Image", "color": [1, 1, 1, 0.5], "fillAmount": 1})";
      // Pictures 0, 3 and 6 get a button, 90 in 30 groups, each calling the operation on the root
      // object.
      if (p % 3 == 0)
        s << R"(, {"type": "Button", "onClick": [{"target": ")" << name << R"(", "op": "OnToolMode"}]})";
      // Pictures 0 and 5 match, so 30 groups give 60 colliders.
      if (p % 5 == 0) s << R"(, {"type": "BoxCollider", "size": [64, 64], "isTrigger": true})";
      s << "]}";
    }
    s << "]}";
  }
  s << "]}]}";
  return s.str();
}

struct Setup {
  Setup() {
    registerEngineComponents();
    Registry::global().add<BenchScreen>("BenchScreen");
  }
};
// Constructed before main for its side effect: the component types are registered before a
// benchmark parses a layout naming them.
const Setup setup;

std::shared_ptr<const LayoutFile> parsed(const std::string& text) {
  Layouts layouts("", nullptr);
  std::vector<std::string> errors;
  auto file = layouts.parse("bench.json", text, errors);
  if (!file) throw std::runtime_error(errors.front());
  return file;
}

}  // namespace

static void BM_BuildScreenTemplate300(benchmark::State& state) {
  // Parsed once outside the loop, so the timing covers instantiation and not JSON reading.
  const auto file = parsed(screenLayout("Screen"));
  World world;
  for (auto _ : state) {
    GameObject* screen = world.instantiate(*file);
    benchmark::DoNotOptimize(screen);
    // Each iteration removes its screen and runs a zero-length frame off the clock, so screens do
    // not pile up and teardown is not measured.
    state.PauseTiming();
    world.destroy(*screen);
    world.frame(0.0f);
    state.ResumeTiming();
  }
  state.counters["objects"] = double(file->objectCount);
}
BENCHMARK(BM_BuildScreenTemplate300)->Unit(benchmark::kMicrosecond);

static void BM_FrameBusyScreen(benchmark::State& state) {
  // 300 objects, 60 colliders of which one moves, 40 running tweens, 20 sequences.
  World world;
  GameObject* screen = world.instantiate(*parsed(screenLayout("Screen")));
  std::vector<GameObject*> all;
  world.forEachInTreeOrder([&](GameObject& o) { all.push_back(&o); });
  std::vector<BoxCollider*> colliders;
  for (GameObject* o : all)
    if (auto* c = o->getComponent<BoxCollider>()) colliders.push_back(c);
  // Tops the count up to 60. The default layout already reaches that, so this only adds objects if
  // the layout yields fewer.
  while (colliders.size() < 60) {
    auto& extra = world.createObject("Extra", screen);
    auto& c = extra.addComponent<BoxCollider>();
    c.size = {64, 64};
    colliders.push_back(&c);
  }
  int tweens = 0;
  for (GameObject* o : all) {
    if (tweens == 40) break;
    if (!o->getComponent<Image>()) continue;
    // Odd counts scale and even ones punch, 20 of each. Both kinds repeat, so the load does not
    // run out during timing.
    if (tweens % 2)
      tween::scaleTo(*o, {{"scale", Vec3{1.3f, 1.3f, 1}},
                          {"time", 0.5f},
                          {"easetype", "easeInOutSine"},
                          {"looptype", "pingPong"}});
    else
      tween::punchPosition(*o, {{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 1.0f}, {"looptype", "loop"}});
    ++tweens;
  }
  auto* comp = screen->getComponent<BenchScreen>();
  for (int i = 0; i < 20; ++i) comp->startRoutine("Pulse");
  GameObject& mover = colliders.front()->gameObject();
  // One untimed frame keeps first-frame work out of the measurement.
  world.frame(1 / 60.f);
  float t = 0;
  for (auto _ : state) {
    // t only drives the sine below, which sweeps the mover between -400 and 400.
    t += 1 / 60.f;
    mover.transform().setLocalPosition({std::sin(t) * 400, 0, 0});
    // Every frame runs one physics step, so the cost measured is the worst frame.
    world.frame(0.02f);
  }
  state.counters["objects"] = double(world.objectCount());
  state.counters["colliders"] = double(colliders.size());
}
BENCHMARK(BM_FrameBusyScreen)->Unit(benchmark::kMicrosecond);

static void BM_ParseSevenScreenGame(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) texts.push_back(screenLayout("Screen" + std::to_string(i)));
  for (auto _ : state) {
    // A new Layouts each iteration means no parse can reuse what an earlier iteration's object
    // held.
    Layouts layouts("", nullptr);
    std::vector<std::string> errors;
    for (int i = 0; i < 7; ++i)
      benchmark::DoNotOptimize(layouts.parse("s" + std::to_string(i) + ".json", texts[i], errors));
    if (!errors.empty()) state.SkipWithError(errors.front().c_str());
  }
}
BENCHMARK(BM_ParseSevenScreenGame)->Unit(benchmark::kMillisecond);

// The share of the above that is the JSON reader alone.
static void BM_JsonOnlySevenScreens(benchmark::State& state) {
  // Same seven texts as BM_ParseSevenScreenGame, built untimed, so the two results can be compared
  // directly.
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) texts.push_back(screenLayout("Screen" + std::to_string(i)));
  for (auto _ : state)
    for (auto& t : texts) benchmark::DoNotOptimize(Json::parse(t));
}
BENCHMARK(BM_JsonOnlySevenScreens)->Unit(benchmark::kMillisecond);
