#pragma once
// What rides on the app's one frame path: the script (input at its times, its screenshots,
// its quit), the monkey (a child's random input, its faults, its restarts) and the frame
// statistics. The app owns the path: SDL's events, the world frame, drawing, showing the
// frame; it calls every hook at the same points of each pass, in the order they were added.
// A hook overrides the points it needs; the defaults do nothing and veto nothing.
//
// One pass of the loop:
//   beginPass -> SDL events -> (in the background: the pass ends) -> beforeUpdate ->
//   [the first screen's pictures: picturesWaited] -> world frame (frameThrew) -> updated ->
//   draw if every hook's drawFrame -> drawn -> if every hook's showFrames: shown, present,
//   presented -> endFrame -> the batched settings save -> takeRestart

#include <exception>

namespace engine {
class World;
}

namespace app {

class FrameHook {
 public:
  virtual ~FrameHook() = default;

  // Before SDL's queue is read. inBackground: the app is away and this pass plays no world
  // frame. False: the run is over, and no more passes come.
  virtual bool beginPass(bool inBackground) {
    (void)inBackground;
    return true;
  }
  // After SDL's events, before the world frame; clock is the game time at its start.
  virtual void beforeUpdate(engine::World& world, double clock) {
    (void)world;
    (void)clock;
  }
  // The wait for the first screen's pictures that a headless run makes after its first frame
  // (no frame's time).
  virtual void picturesWaited(double seconds) { (void)seconds; }
  // The world frame threw. True: this hook has taken it and the run ends; else it goes on up.
  virtual bool frameThrew(const std::exception& e) {
    (void)e;
    return false;
  }
  virtual void updated(engine::World& world) { (void)world; }
  // Whether this frame is drawn: any hook may skip it (the monkey draws one frame in many).
  virtual bool drawFrame() const { return true; }
  // Whether frames are shown at all: screenshots, the captures the game asked for, presenting.
  virtual bool showFrames() const { return true; }
  virtual void drawn() {}
  // The frame is drawn and about to be shown (screenshots are taken here).
  virtual void shown(engine::World& world) { (void)world; }
  // frame: the frames shown so far, this one included.
  virtual void presented(engine::World& world, long long frame) {
    (void)world;
    (void)frame;
  }
  // The pass is done: its wall time without the picture wait, and that wait. False: the run
  // ends after this frame (a script's quit).
  virtual bool endFrame(double wallSeconds, double pictureWaitSeconds) {
    (void)wallSeconds;
    (void)pictureWaitSeconds;
    return true;
  }
  // True once when the game is to be started anew in a fresh world.
  virtual bool takeRestart() { return false; }
};

}  // namespace app
