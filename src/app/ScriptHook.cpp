#include "app/ScriptHook.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "platform/sdl/SdlServices.h"

namespace app {

ScriptHook::ScriptHook(Script script, std::filesystem::path screenshots,
                       engine::platform::SdlScreenCapture& capture,
                       std::function<void(int& width, int& height)> viewSize)
    : script_(std::move(script)),
      screenshots_(std::move(screenshots)),
      capture_(capture),
      viewSize_(std::move(viewSize)) {}

void ScriptHook::beforeUpdate(engine::World& world, double clock) {
  engine::Input& in = world.input();
  int w = 0, h = 0;
  viewSize_(w, h);
  for (const ScriptEvent& e : script_.take(clock)) {
    engine::Vec2 p = referenceToScreen(e.position, w, h, e.edgeX, e.edgeY);
    if (p.x < 0 || p.y < 0 || p.x > float(w) || p.y > float(h)) {
      // Past the edge of this view's shape (a script written for a wider or taller one): the
      // finger goes to the edge, as far as a finger can. One warning a line (a drag is many moves).
      if (e.line != clampWarnedLine_)
        engine::Log::warning("script line " + std::to_string(e.line) + ": the point is off this " +
                             std::to_string(w) + "x" + std::to_string(h) + " view; it goes to its edge");
      clampWarnedLine_ = e.line;
      p = {std::clamp(p.x, 0.0f, float(w)), std::clamp(p.y, 0.0f, float(h))};
    }
    switch (e.type) {
      case ScriptEvent::Type::Press: in.pushPointerDown(p); break;
      case ScriptEvent::Type::Move: in.pushPointerMove(p); break;
      case ScriptEvent::Type::Release: in.pushPointerUp(p); break;
      case ScriptEvent::Type::Key:
        in.pushKeyDown(e.key);
        in.pushKeyUp(e.key);
        break;
      case ScriptEvent::Type::Screenshot: screenshotsDue_.push_back(e); break;
      case ScriptEvent::Type::Quit: quit_ = true; break;
    }
  }
}

void ScriptHook::shown(engine::World&) {
  for (const ScriptEvent& e : screenshotsDue_) capture_.save(screenshots_ / e.name);
  screenshotsDue_.clear();
}

bool ScriptHook::endFrame(double, double) { return !quit_; }

}  // namespace app
