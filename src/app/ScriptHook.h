#pragma once
// The script on the frame path (--script FILE): its input lines go into the world's input at
// their game time, its screenshots are taken of the frame they fall in, and its quit ends the
// run after that frame.

#include <filesystem>
#include <functional>

#include "app/FrameHook.h"
#include "app/Script.h"

namespace engine::platform {
class SdlScreenCapture;
}

namespace app {

class ScriptHook : public FrameHook {
 public:
  // viewSize: the view's size in pixels at the moment of asking (a window may be resized).
  ScriptHook(Script script, std::filesystem::path screenshots, engine::platform::SdlScreenCapture& capture,
             std::function<void(int& width, int& height)> viewSize);

  void beforeUpdate(engine::World& world, double clock) override;
  void shown(engine::World& world) override;
  bool endFrame(double wallSeconds, double pictureWaitSeconds) override;

 private:
  Script script_;
  std::filesystem::path screenshots_;
  engine::platform::SdlScreenCapture& capture_;
  std::function<void(int&, int&)> viewSize_;
  std::vector<ScriptEvent> screenshotsDue_;
  int clampWarnedLine_ = 0;  // the script line last warned about a point off the view
  bool quit_ = false;
};

}  // namespace app
