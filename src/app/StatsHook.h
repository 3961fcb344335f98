#pragma once
// The frame statistics on the frame path (--stats, --stats-json FILE): each part of every
// frame timed (FrameStats), the screen it showed, the memory now and then, and at the end the
// summary printed or written.

#include <filesystem>
#include <string>

#include "app/FrameHook.h"
#include "app/FrameStats.h"
#include "engine/base/Ref.h"

namespace engine {
class GameObject;
class Layouts;
class SdlRenderer;
}  // namespace engine

namespace app {

class StatsHook : public FrameHook {
 public:
  // firstScene: the scene the run starts on (the loading screen), left when the game moves on.
  StatsHook(engine::SdlRenderer& draw, engine::Layouts& layouts, int firstScene);

  bool beginPass(bool inBackground) override;
  void picturesWaited(double seconds) override;
  void updated(engine::World& world) override;
  void drawn() override;
  void shown(engine::World& world) override;
  void presented(engine::World& world, long long frame) override;

  // The summary, printed when print, written as JSON to json unless it is empty. False if the
  // file could not be written.
  bool report(bool print, const std::filesystem::path& json);

 private:
  // Tells the statistics the screen on show, by the name the game logs it with ("screen:
  // MainMenu"); without one (the loading screen, the game scene before its first screen, the
  // demo) by the scene's name ("Loading").
  void noteScreen(engine::World& world);

  FrameStats stats_;
  engine::SdlRenderer& draw_;
  engine::Layouts& layouts_;
  int firstScene_;
  engine::Ref<engine::GameObject> shownScreen_;  // the screen of the last frame, if any
  int shownScene_ = -1;                          // the scene of the last frame
  std::string sceneName_;                        // its name
};

}  // namespace app
