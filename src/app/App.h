#pragma once
// The app: SDL set up, a window (or an off-screen target when headless), the world with its
// platform services, and the frame loop.
//
// A frame: SDL events -> input, world frame, draw, present, on one path for every run; the
// script, the monkey and the frame statistics ride on it as hooks (FrameHook.h). Headless runs
// use virtual time (1/fps a frame, no sleeping), so a script with a seed replays the same log
// and the same pictures, as fast as the machine goes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/base/Ref.h"
#include "platform/Platform.h"

namespace game {
struct BuildSettings;
}
namespace engine {
class AudioBackend;
class GameObject;
class Layouts;
class Resources;
class SdlRenderer;
class TimeOfDaySource;
class PreferredLocales;
class World;
class UrlOpener;
class PhotoExport;
namespace platform {
class SdlAppControl;
class SdlInput;
class SdlScreenCapture;
class SdlUrlOpener;
}  // namespace platform
}  // namespace engine

namespace app {

class AppLifecycle;
class Display;
class FrameHook;
class Monkey;
class ScriptHook;
class StatsHook;

// Exit codes of sparkle-spa.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAULT = 1;  // a bad layout, a failed check, SDL refusing to start
constexpr int EXIT_USAGE = 2;  // a bad flag, a missing asset folder, a bad script line

// --assets, else the source tree's assets/, else assets/ next to the binary. Empty with a
// message when there is none.
std::filesystem::path findAssetRoot(const Options& options, std::string& error);

class App : public engine::platform::LoopedGame {
 public:
  explicit App(Options options);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Everything: set up, play, tear down. The process exit code.
  int run();

  // The same in steps, for a loop that someone else owns (the browser's): start() gives
  // nothing when the game plays on, else the exit code to stop with at once (a bad flag, a
  // check run); frame() plays one frame and is false when
  // the game ends; finish() tears down and gives the exit code.
  std::optional<int> start() override;
  bool frame() override;
  int finish() override;
  // Saves the stored settings if a value changed, at most once a second (the batched save:
  // StoredSettings::saveIfDue). Every frame calls it, so a process killed or a tab closed
  // without a quit loses at most the last second's changes.
  void saveChangedSettings();
  // The loop's owner paces the frames (the browser's animation frames): never sleep in one.
  void setPacedOutside(bool paced) override { pacedOutside_ = paced; }

 private:
  int setUp();
  bool startWorld();
  void updateGeometry();
  void toggleFullscreen();
  int finishMonkey();
  void tearDown();

  Options options_;
  std::filesystem::path assets_;
  std::filesystem::path settingsFile_;  // empty: kept in memory
  std::optional<Script> script_;        // read at the start, handed to its hook at set-up

  bool sdlStarted_ = false;
  std::unique_ptr<Display> display_;  // the window, or headless the off-screen target
  bool pacedOutside_ = false;
  bool started_ = false;
  uint64_t frequency_ = 1;
  uint64_t last_ = 0;
  long long frames_ = 0;

  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<engine::Layouts> layouts_;
  std::unique_ptr<engine::AudioBackend> audio_;
  std::unique_ptr<engine::UrlOpener> url_;
  std::unique_ptr<engine::PhotoExport> photoExport_;  // none: the world's recording stand-in
  std::unique_ptr<engine::platform::SdlAppControl> control_;
  std::unique_ptr<engine::platform::SdlScreenCapture> capture_;
  std::unique_ptr<engine::TimeOfDaySource> clock_;     // the real one in a window; else the world's
  std::unique_ptr<engine::PreferredLocales> locales_;  // none headless: English unless asked
  bool worldStarted_ = false;  // a world was started before (the monkey starts them anew)
  std::unique_ptr<game::BuildSettings> buildSettings_;  // read at set-up; given to every world started
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::SdlRenderer> draw_;
  std::unique_ptr<engine::platform::SdlInput> input_;
  std::unique_ptr<AppLifecycle> lifecycle_;
  // What rides on the frame path (FrameHook), each only when asked for, and the list of them.
  std::unique_ptr<ScriptHook> scriptHook_;
  std::unique_ptr<Monkey> monkey_;
  std::unique_ptr<StatsHook> stats_;
  std::vector<FrameHook*> hooks_;
};

}  // namespace app
