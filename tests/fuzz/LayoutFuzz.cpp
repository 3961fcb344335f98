// The layout and scene reader: any text either is refused with its fault lines or builds a
// tree that runs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzEntry.h"
#include "demo/DemoComponents.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace {
constexpr int FRAMES = 3;
constexpr size_t MAX_OBJECTS = 2000;  // a bigger tree is refused before it is built: time, not faults
}  // namespace

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Log::setEcho(false);
    game::registerGameComponents();
    app::registerDemoComponents();
    return true;
  }();
  (void)ready;
  static const std::filesystem::path assets = std::filesystem::path(SPA_SOURCE_DIR) / "assets";
  static engine::Resources resources(assets);
  engine::Layouts layouts(assets / "layouts", &resources);

  std::vector<std::string> errors;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto layout = layouts.parse("fuzz.json", text, errors);
  if (!layout || layout->objectCount > MAX_OBJECTS) return 0;

  engine::WorldConfig config;
  config.assetRoot = assets;
  engine::Services services;
  services.resources = &resources;
  services.layouts = &layouts;
  engine::World world(config, services);
  world.instantiate(*layout);
  for (int i = 0; i < FRAMES; ++i) world.frame(1.0f / 60);
  return 0;
}
