/*
 * Builds the screenshot tool from its layout piece, keeps it across scene loads, and turns a key
 * or collider press into a request to the world's capture service.
 */
#include "game/fx/TakeScreenshot.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "game/core/BuildSettings.h"

namespace game {

void TakeScreenshot::describe(engine::Describe<TakeScreenshot>&) {}

engine::GameObject* TakeScreenshot::addTo(engine::World& world) {
  std::vector<std::string> errors;
  const auto layout = world.layouts().load(PIECE, errors);
  for (const std::string& e : errors) engine::Log::error(e);
  engine::GameObject* tool = layout ? world.instantiate(*layout) : nullptr;
  if (tool) world.dontDestroyOnLoad(*tool);
  return tool;
}

void TakeScreenshot::update() {
  if (!world().input().keyDown(engine::Key::S)) return;
  // Counted before the capture, so the first key picture is Screenshot1.png; a collider press
  // before any key saves Screenshot0.png.
  ++count;
  capture();
}

void TakeScreenshot::onColliderDown() { capture(); }

void TakeScreenshot::capture() {
  // Joined as paths: the folder setting may or may not end with a separator.
  const std::filesystem::path folder = BuildSettings::of(world()).screenshotFolder;
  const std::filesystem::path file = folder / ("Screenshot" + std::to_string(count) + ".png");
  std::error_code ec;
  // The error code form reports failure without throwing, and the capture is still requested after
  // the warning. An empty folder setting makes the file name relative to the working directory.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) engine::Log::warning("screenshot folder " + folder.string() + " cannot be made: " + ec.message());
  if (engine::ScreenCapture* service = world().services().capture) service->capture(file, SIZE_MULTIPLIER);
  engine::Log::info("Screenshot captured");
}

}  // namespace game
