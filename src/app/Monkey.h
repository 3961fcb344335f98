#pragma once
// The monkey: a child pressing everything. It plays N random input events on a headless app
// in virtual time: taps, drags, long holds, two-finger touches, a finger and a mouse for the
// same touch, the back key, the S key, and the app going to the background and back. Half of
// the taps and drag ends aim at what the screen on show offers (its buttons, its tools and the
// areas they are dragged onto, read from the world); the other half land anywhere.
//
// The events go into SDL's own queue as SDL events, so they take the same road as a real
// finger: the app's event filter, SdlInput, the world. The same seed plays the same run.
//
// Faults it reports (and the run exits non-zero on): an exception out of a frame, an error
// line in the log, a frame that takes over 5 s of wall time (the wait for the first screen's
// pictures is no frame's: it has a limit of its own, PICTURE_WAIT_SECONDS), and a screen that offers nothing
// to press or drag and does not move on by itself within NO_WAY_OUT_SECONDS.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/FrameHook.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/base/Services.h"

namespace engine {
class World;
class Layouts;
}  // namespace engine

namespace app {

class Monkey : public FrameHook {
 public:
  static constexpr double SLOW_FRAME_SECONDS = 5.0;
  // Every picture is rasterised then, on as few as one or two cores, under a sanitizer that
  // slows it tenfold: long, but bounded. Past this the rasterisers have stopped.
  static constexpr double PICTURE_WAIT_SECONDS = 120.0;
  static constexpr double NO_WAY_OUT_SECONDS = 30.0;
  static constexpr long long DRAW_EVERY_FRAMES = 240;

  // windowWidth/windowHeight: the window (headless: the off-screen target, --size), until
  // setGeometry says where the view lies in it. fps: loop passes per second of game time.
  Monkey(uint64_t seed, long long events, int fps, int windowWidth, int windowHeight);
  ~Monkey() override;
  Monkey(const Monkey&) = delete;
  // Where the game's view lies in the window, as the input reads it (SdlInput::setGeometry):
  // the window in its own pixels, the renderer's output in pixels, the view in output pixels.
  // Targets are read in view pixels and sent as the window's fractions and pixels, so a press
  // lands on what it aims at at every size and shape.
  void setGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight, SDL_Rect view);
  // The world to read targets from (again after each restart).
  void attach(engine::World& world, engine::Layouts* layouts);
  // True once after the game asked to quit (the child left it from its menu): the app then
  // starts the game anew, as a phone would on the next tap of its icon.
  bool takeRestart() override { return std::exchange(restart_, false); }
  // What the monkey's world uses instead of the system's: nothing leaves the process.
  engine::UrlOpener& urlOpener() { return url_; }
  engine::AppControl& appControl() { return control_; }
  engine::ScreenCapture& screenCapture() { return capture_; }
  Monkey& operator=(const Monkey&) = delete;

  // On the frame path (FrameHook): once per pass, before SDL's queue is read, it pushes the SDL
  // events due now (inBackground: the app is away and runs no world frame this pass); false
  // once every event has run.
  bool beginPass(bool inBackground) override;
  // An exception out of a frame is a fault, and ends the run.
  bool frameThrew(const std::exception& e) override;
  // Drawing is checked too, though not every frame (it is most of the cost of a frame): the
  // first frame of each screen, and one frame in DRAW_EVERY_FRAMES. Nothing is shown.
  bool drawFrame() const override { return frames_ % DRAW_EVERY_FRAMES == 0 || screenChanged_; }
  bool showFrames() const override { return false; }
  // After a world frame: its wall time without the wait for pictures, that wait (the first
  // frame's only), and where the game is now.
  bool endFrame(double wallSeconds, double pictureWaitSeconds) override;

  bool finished() const { return eventsRun_ >= eventsWanted_ && pending_.empty(); }
  bool faulty() const { return !faults_.empty(); }
  // The summary: events run, screens with their time, faults. One line each.
  std::vector<std::string> report() const;

  // The screen on show: the scene's layout file, and the navigation's screen inside it.
  std::string currentScreen() const;

 private:
  struct Due {
    long long tick;
    SDL_Event event;
  };
  struct Target {
    engine::Vec2 output;  // the renderer's output pixels, top-left origin
    enum class Kind { Button, Tool, Area } kind;
  };
  struct ScreenTime {
    double seconds = 0;
    long long visits = 0;
  };
  class ErrorCounter;

  void planNext();
  std::vector<Target> targets() const;
  engine::Vec2 anywhere();
  engine::Vec2 jitter(engine::Vec2 p, float radius);
  engine::Vec2 pick(const std::vector<Target>& all, Target::Kind kind, bool& found);
  void at(long long tick, const SDL_Event& e) { pending_.push_back({tick, e}); }
  SDL_Event finger(Uint32 type, SDL_FingerID id, engine::Vec2 p) const;
  SDL_Event mouse(Uint32 type, engine::Vec2 p) const;
  SDL_Event key(Uint32 type, SDL_Keycode sym) const;
  SDL_Event app(Uint32 type) const;
  void planTap(const std::vector<Target>& all);
  void planDrag(const std::vector<Target>& all);
  void planHold(const std::vector<Target>& all);
  void planTwoFingers(const std::vector<Target>& all);
  void planTouchAndMouse(const std::vector<Target>& all);
  void planKey(SDL_Keycode sym);
  void planBackground();
  void fault(const std::string& text);

  engine::World* world_ = nullptr;
  engine::Layouts* layouts_ = nullptr;
  bool restart_ = false;
  int fps_ = 60;
  engine::RecordingUrlOpener url_;
  engine::RecordingAppControl control_;
  engine::RecordingScreenCapture capture_;
  int quitsSeen_ = 0;
  engine::Random random_;
  long long eventsWanted_;
  long long eventsRun_ = 0;
  // The monkey plans in output pixels (top-left origin); the view lies inside the output.
  int windowWidth_, windowHeight_, outputWidth_, outputHeight_;
  SDL_Rect view_;
  long long tick_ = 0;
  std::deque<Due> pending_;
  std::map<std::string, long long> kinds_;
  bool away_ = false;

  std::map<std::string, ScreenTime> screens_;
  std::string screen_;
  double lastTime_ = 0;
  double gameSeconds_ = 0;  // over every world of the run (a quit starts a fresh one)
  double screenSince_ = 0;
  bool screenOffersSomething_ = false;
  bool stuckReported_ = false;
  bool screenChanged_ = true;
  long long frames_ = 0;
  double slowestFrame_ = 0;
  double longestPictureWait_ = 0;
  std::vector<std::string> faults_;
  std::unique_ptr<ErrorCounter> errors_;
};

}  // namespace app
