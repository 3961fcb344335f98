/*
 * Plays a child's random input from a seed and watches what the game makes of it. On each pass
 * beginPass() advances the tick and pushes the due events into SDL's queue. When the plan is
 * empty, planNext() reads the screen through targets() and lays out one gesture over the coming
 * ticks, with a pause behind it. endFrame() books the game time by screen and gathers logged
 * errors, slow frames, quits and screens that offer nothing, which report() lists at the end.
 * attach() has to give it a world before the first frame ends.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Ui.h"
#include "game/core/NavigationManager.h"

namespace app {

namespace {

constexpr SDL_TouchID MONKEY_TOUCH = 7;
constexpr int MAX_FAULTS_KEPT = 20;
constexpr long long PROGRESS_EVERY = 10000;

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// A press may land on a child of a button and still belong to the button, so the walk goes from
// the hit object up through its parents. A null object gives false.
bool isAncestorOrSelf(const engine::GameObject* ancestor, const engine::GameObject* o) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

// Error lines of the log, kept for the report. Called under the log's lock: it never logs.
class Monkey::ErrorCounter : public engine::LogSink {
 public:
  // Listens from construction to destruction, so errors logged between two frames are caught as
  // well and reported with the next endFrame().
  ErrorCounter() { engine::Log::addSink(this); }
  ~ErrorCounter() override { engine::Log::removeSink(this); }
  void write(const engine::LogLine& line) override {
    if (line.level != engine::LogLevel::Error) return;
    std::lock_guard lock(mutex_);
    fresh_.push_back(line.text);
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    // Reading empties the list, so each line becomes a fault once. The lock covers the exchange
    // alone, not the work done with the lines.
    return std::exchange(fresh_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> fresh_;
};

Monkey::Monkey(uint64_t seed, long long events, int fps, int windowWidth, int windowHeight)
    : random_(seed ^ 0x6d6f6e6b6579ULL), eventsWanted_(events), errors_(std::make_unique<ErrorCounter>()) {
  // At least 1, so that the ranges of ticks built from it are not empty: the short pause in
  // planNext() is then range(1, 2), which gives 1.
  fps_ = std::max(1, fps);
  windowWidth = std::max(1, windowWidth);
  windowHeight = std::max(1, windowHeight);
  // Until the real geometry is set, window, output and view are taken to be one and the same
  // rectangle.
  setGeometry(windowWidth, windowHeight, windowWidth, windowHeight,
              SDL_Rect{0, 0, windowWidth, windowHeight});
}

void Monkey::setGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         SDL_Rect view) {
  // No size falls below 1: finger() and mouse() divide by the output's size, and anywhere() draws
  // from 0 up to the size less 1.
  windowWidth_ = std::max(1, windowWidth);
  windowHeight_ = std::max(1, windowHeight);
  outputWidth_ = std::max(1, outputWidth);
  outputHeight_ = std::max(1, outputHeight);
  view.w = std::max(1, view.w);
  view.h = std::max(1, view.h);
  view_ = view;
}

Monkey::~Monkey() = default;

void Monkey::attach(engine::World& world, engine::Layouts* layouts) {
  // Called again for a fresh world after a restart, this resets what belongs to one world and
  // keeps the run's totals: screens_, kinds_ and the faults go on growing.
  world_ = &world;
  layouts_ = layouts;
  screen_ = currentScreen();
  ++screens_[screen_].visits;
  // The clock is read anew from this world. With the old world's time left here, the next
  // endFrame() would book a wrong and possibly negative span.
  lastTime_ = screenSince_ = world.time();
  screenOffersSomething_ = stuckReported_ = false;
  screenChanged_ = true;
}

std::string Monkey::currentScreen() const {
  if (!world_) return "";
  // The name doubles as the key of screens_. The scene's number stands in when there are no
  // layouts or they give no file for it; the error text is dropped on purpose, as the number is
  // enough.
  std::string name = "scene " + std::to_string(world_->activeSceneIndex());
  if (layouts_) {
    std::string error;
    const std::string file = layouts_->sceneFile(world_->activeSceneIndex(), &error);
    if (!file.empty()) name = file;
  }
  // One scene can show several screens in turn, so the running one's name is added to tell them
  // apart.
  if (auto* nav = world_->findFirst<game::NavigationManager>())
    if (engine::GameObject* shown = nav->runningScene()) name += " > " + shown->name();
  return name;
}

// ---- Reading the screen ---------------------------------------------------------------

std::vector<Monkey::Target> Monkey::targets() const {
  std::vector<Target> found;
  // Positions are collected in output pixels, the space in which gestures are planned; finger()
  // and mouse() convert them when the events are made.
  const engine::CameraView view = world_->mainCameraView();
  // The camera's screen is the view: its pixels with a bottom-left origin.
  const float left = float(view_.x), top = float(view_.y), height = float(view_.h);
  auto toOutput = [&](engine::Vec3 worldPoint) {
    const engine::Vec3 s = view.worldToScreen(worldPoint);
    // Screen y grows upwards, output y downwards. In a view 720 high that starts at y = 40, a
    // point at screen y 100 lands on 40 + 720 - 100 = 660. reachable() undoes this for the
    // raycast: 720 - (660 - 40) = 100.
    return engine::Vec2{left + s.x, top + height - s.y};
  };
  auto onScreen = [&](engine::Vec2 p) {
    return p.x >= left && p.y >= top && p.x < left + float(view_.w) && p.y < top + height;
  };
  // A button or a tool counts when a press on its centre reaches it (no popup covers it).
  auto reachable = [&](const engine::GameObject& o, engine::Vec2 p) {
    const engine::GameObject* hit = world_->pointer().raycast({p.x - left, height - (p.y - top)});
    return hit && isAncestorOrSelf(&o, hit);
  };
  world_->forEachInTreeOrder([&](engine::GameObject& o) {
    if (o.destroyRequested()) return;
    bool button = false, tool = false;
    const engine::BoxCollider* area = nullptr;
    for (const auto& c : o.components()) {
      // Disabled components take no input, so an object whose button is switched off is no target
      // on that account.
      if (!c->isActiveAndEnabled()) continue;
      if (auto* b = dynamic_cast<engine::Button*>(c.get()); b && b->interactable) button = true;
      if (dynamic_cast<engine::BeginDragHandler*>(c.get())) tool = true;
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get()); box && box->isTrigger) area = box;
    }
    if (button || tool) {
      const engine::Vec2 w = toOutput(o.transform().position());
      if (onScreen(w) && reachable(o, w))
        found.push_back({w, button ? Target::Kind::Button : Target::Kind::Tool});
    }
    // An area is where a drag may end, so it is not tested for being reachable. An object that is
    // a tool as well is listed as the tool alone.
    if (area && !tool) {
      engine::Vec2 centre{0, 0};
      // A quarter of each corner adds up to the middle of the box, which may lie away from the
      // object's own position.
      for (engine::Vec2 corner : area->worldCorners()) centre = centre + corner * 0.25f;
      const engine::Vec2 w = toOutput({centre.x, centre.y, o.transform().position().z});
      if (onScreen(w)) found.push_back({w, Target::Kind::Area});
    }
  });
  return found;
}

// Anywhere on the window: the bars beside a view of another shape are pressed too.
engine::Vec2 Monkey::anywhere() {
  return {random_.range(0.0f, float(outputWidth_ - 1)), random_.range(0.0f, float(outputHeight_ - 1))};
}

engine::Vec2 Monkey::jitter(engine::Vec2 p, float radius) {
  // Clamped, so that a target near the edge still gives a point on the output.
  p.x = std::clamp(p.x + random_.range(-radius, radius), 0.0f, float(outputWidth_ - 1));
  p.y = std::clamp(p.y + random_.range(-radius, radius), 0.0f, float(outputHeight_ - 1));
  return p;
}

// Half the time a target of the kind (any target when there is none of it), else anywhere.
engine::Vec2 Monkey::pick(const std::vector<Target>& all, Target::Kind kind, bool& found) {
  // found says that a target was aimed at, not that it is of the wanted kind: with nothing but
  // tools on screen, a tap aims at a tool. An int range leaves out its upper end, so range(0, 2)
  // is 0 or 1 and the list's size is a valid bound for an index.
  found = false;
  if (all.empty() || random_.range(0, 2) == 0) return anywhere();
  std::vector<const Target*> ofKind;
  for (const Target& t : all)
    if (t.kind == kind) ofKind.push_back(&t);
  if (ofKind.empty())
    for (const Target& t : all) ofKind.push_back(&t);
  found = true;
  return jitter(ofKind[size_t(random_.range(0, int(ofKind.size())))]->output, 6);
}

// ---- SDL events -----------------------------------------------------------------------

SDL_Event Monkey::finger(Uint32 type, SDL_FingerID id, engine::Vec2 p) const {
  SDL_Event e{};
  e.type = type;
  // One touch device sends everything, so the finger id alone tells two fingers apart. A plan must
  // lift a finger before its id goes down again.
  e.tfinger.touchId = MONKEY_TOUCH;
  e.tfinger.fingerId = id;
  // Fractions of the window, as SDL gives them; the same fractions of the output.
  e.tfinger.x = p.x / float(outputWidth_);
  e.tfinger.y = p.y / float(outputHeight_);
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  return e;
}

// The mouse event SDL makes from a finger when its hint lets it: it must not act again.
SDL_Event Monkey::mouse(Uint32 type, engine::Vec2 p) const {
  // Mouse positions are the window's own pixels.
  p = {p.x * float(windowWidth_) / float(outputWidth_), p.y * float(windowHeight_) / float(outputHeight_)};
  // The point is scaled by now: on a 640 wide window with a 1280 wide output, x = 200 has become
  // 100.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    // This id marks a mouse event as made from a touch, by which a receiver can tell it from a
    // real mouse.
    e.motion.which = SDL_TOUCH_MOUSEID;
    e.motion.x = int(p.x);
    e.motion.y = int(p.y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
  }
  return e;
}

SDL_Event Monkey::key(Uint32 type, SDL_Keycode sym) const {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event Monkey::app(Uint32 type) const {
  SDL_Event e{};
  e.type = type;
  return e;
}

// ---- Planning ---------------------------------------------------------------------------

void Monkey::planTap(const std::vector<Target>& all) {
  bool aimed = false;
  const engine::Vec2 p = pick(all, Target::Kind::Button, aimed);
  const long long t = tick_;
  at(t, finger(SDL_FINGERDOWN, 1, p));
  // The press is due in this very pass, as beginPass() plans before it sends. The release comes 1
  // to 7 ticks later and is at least one tick apart, so the game sees the finger down for a frame.
  at(t + random_.range(1, 8), finger(SDL_FINGERUP, 1, p));
  ++kinds_[aimed ? "tap on a target" : "tap"];
}

void Monkey::planDrag(const std::vector<Target>& all) {
  bool fromTool = false, toArea = false;
  const engine::Vec2 from = pick(all, Target::Kind::Tool, fromTool);
  const engine::Vec2 to = pick(all, Target::Kind::Area, toArea);
  long long t = tick_;
  at(t, finger(SDL_FINGERDOWN, 1, from));
  const int steps = random_.range(3, 20);
  for (int i = 1; i <= steps; ++i) {
    const float f = float(i) / float(steps);
    // The last step has f = 1 and ends on the target itself. One move for each tick gives the game
    // a path to follow instead of a jump.
    at(t + i, finger(SDL_FINGERMOTION, 1, from + (to - from) * f));
  }
  t += steps;
  // Rubbing where it was dragged to: a treatment's bar fills while the tool moves over its area.
  const int rubs = random_.range(0, 3) == 0 ? 0 : random_.range(10, 120);
  for (int i = 1; i <= rubs; ++i) at(t + i, finger(SDL_FINGERMOTION, 1, jitter(to, 40)));
  t += rubs;
  // One release in four happens somewhere else, as when a finger slips away. With 5 steps and 10
  // rubs from tick 100, the moves are due at 101 to 105, the rubs at 106 to 115 and the release at
  // 116.
  at(t + 1, finger(SDL_FINGERUP, 1, random_.range(0, 4) == 0 ? anywhere() : to));
  ++kinds_[fromTool || toArea ? "drag of a tool or to an area" : "drag"];
}

void Monkey::planHold(const std::vector<Target>& all) {
  bool aimed = false;
  const engine::Vec2 p = pick(all, Target::Kind::Tool, aimed);
  at(tick_, finger(SDL_FINGERDOWN, 1, p));
  // At 60 frames a second this is 30 to 119 ticks, from half a second to just under two.
  at(tick_ + random_.range(fps_ / 2, fps_ * 2), finger(SDL_FINGERUP, 1, p));
  ++kinds_["long hold"];
}

void Monkey::planTwoFingers(const std::vector<Target>& all) {
  bool aimed = false;
  const engine::Vec2 a = pick(all, Target::Kind::Tool, aimed), b = pick(all, Target::Kind::Button, aimed);
  const long long t = tick_;
  // The second finger follows 0 to 5 ticks after the first; 0 puts both down in one pass. With
  // second = 2 and moves = 3 from tick 100, the presses are due at 100 and 102, the moves at 103
  // to 105 and the first release at 106.
  const int second = random_.range(0, 6), moves = random_.range(0, 12);
  at(t, finger(SDL_FINGERDOWN, 1, a));
  at(t + second, finger(SDL_FINGERDOWN, 2, b));
  for (int i = 1; i <= moves; ++i) {
    at(t + second + i, finger(SDL_FINGERMOTION, 2, jitter(b, 30)));
    at(t + second + i, finger(SDL_FINGERMOTION, 1, jitter(a, 30)));
  }
  // Either finger may leave first.
  const long long end = t + second + moves + 1;
  const bool firstUpFirst = random_.range(0, 2) == 0;
  at(end, finger(SDL_FINGERUP, firstUpFirst ? 1 : 2, firstUpFirst ? a : b));
  at(end + random_.range(0, 4), finger(SDL_FINGERUP, firstUpFirst ? 2 : 1, firstUpFirst ? b : a));
  ++kinds_["two fingers"];
}

void Monkey::planTouchAndMouse(const std::vector<Target>& all) {
  bool aimed = false;
  const engine::Vec2 p = pick(all, Target::Kind::Button, aimed);
  const long long t = tick_;
  at(t, finger(SDL_FINGERDOWN, 1, p));
  // Planned right behind the finger's press for the same tick, and equal ticks go out in planned
  // order, so the copy follows its touch.
  at(t, mouse(SDL_MOUSEBUTTONDOWN, p));
  at(t + 1, mouse(SDL_MOUSEMOTION, jitter(p, 3)));
  at(t + 2, finger(SDL_FINGERUP, 1, p));
  at(t + 2, mouse(SDL_MOUSEBUTTONUP, p));
  ++kinds_["touch with its mouse copy"];
}

void Monkey::planKey(SDL_Keycode sym) {
  at(tick_, key(SDL_KEYDOWN, sym));
  at(tick_ + random_.range(1, 4), key(SDL_KEYUP, sym));
  ++kinds_[sym == SDLK_s ? "S key" : "back key"];
}

void Monkey::planBackground() {
  // A phone sends both the "will" and the "did" event each way.
  const long long t = tick_;
  // Passes go on while the app is away, so the tick still counts up to the return, which is under
  // five seconds of ticks off.
  const long long away = random_.range(1, fps_ * 5);
  at(t, app(SDL_APP_WILLENTERBACKGROUND));
  at(t, app(SDL_APP_DIDENTERBACKGROUND));
  at(t + away, app(SDL_APP_WILLENTERFOREGROUND));
  at(t + away, app(SDL_APP_DIDENTERFOREGROUND));
  ++kinds_["background and back"];
}

void Monkey::planNext() {
  const std::vector<Target> all = targets();
  for (const Target& t : all)
    if (t.kind != Target::Kind::Area) screenOffersSomething_ = true;

  // Of 100 rolls, 32 are taps, 32 drags, 8 holds, 8 two fingers, 6 touches with a mouse copy, 6
  // back keys, 4 the S key and 4 trips to the background. The limits are running sums, so changing
  // one shifts the share of the next kind too.
  const int roll = random_.range(0, 100);
  if (roll < 32)
    planTap(all);
  else if (roll < 64)
    planDrag(all);
  else if (roll < 72)
    planHold(all);
  else if (roll < 80)
    planTwoFingers(all);
  else if (roll < 86)
    planTouchAndMouse(all);
  else if (roll < 92)
    planKey(random_.range(0, 4) == 0 ? SDLK_AC_BACK : SDLK_ESCAPE);
  else if (roll < 96)
    planKey(SDLK_s);
  else
    planBackground();
  ++eventsRun_;
  // Long runs can be stopped and still be counted.
  if (eventsRun_ % PROGRESS_EVERY == 0)
    engine::Log::info("monkey: " + std::to_string(eventsRun_) + " events so far, " + seconds(gameSeconds_) +
                      " of game time, " + std::to_string(faults_.size()) + " faults");

  // A pause before the next one; now and then a long one, so that timers and cheers run out.
  long long last = tick_;
  // The pause counts from the latest planned event, not from now, so that gestures do not overlap.
  for (const Due& d : pending_) last = std::max(last, d.tick);
  const long long gap =
      random_.range(0, 40) == 0 ? random_.range(fps_, fps_ * 6) : random_.range(1, fps_ / 6 + 2);
  // The gap is an empty mark: the next event is planned once every due event has gone out.
  SDL_Event none{};
  // SDL sends no real event of this type, so beginPass() can tell the mark apart and drop it
  // without pushing it.
  none.type = SDL_FIRSTEVENT;
  at(last + gap, none);
}

bool Monkey::beginPass(bool inBackground) {
  if (finished()) return false;
  // Advanced before planning and sending, so that an event planned for tick_ goes out in this same
  // pass.
  ++tick_;
  // An empty list means that the last gesture and its pause are over. After the last wanted event
  // the list just drains, which lets the final gesture finish.
  if (pending_.empty() && eventsRun_ < eventsWanted_ && world_) planNext();
  // Due events in planned order; the list stays short, so a scan is enough.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->tick > tick_) {
      ++it;
      continue;
    }
    if (it->event.type != SDL_FIRSTEVENT) {
      SDL_Event e = it->event;
      // Stamped on sending, since the event may have been planned many ticks ago.
      e.common.timestamp = SDL_GetTicks();
      // While away only the way back is sent: a phone gives no touches to an app it hides.
      const bool appEvent = e.type >= SDL_APP_TERMINATING && e.type <= SDL_APP_DIDENTERFOREGROUND;
      if (!inBackground || appEvent) SDL_PushEvent(&e);
    }
    // Erased whether it was sent or not: a touch held back while the app is away is lost, not
    // delivered on its return.
    it = pending_.erase(it);
  }
  away_ = inBackground;
  return true;
}

// ---- Watching -------------------------------------------------------------------------

void Monkey::fault(const std::string& text) {
  // The first 20 faults are kept and the next one adds the closing note. The list is then longer
  // than the limit, so neither branch takes later ones and a fault on every frame cannot fill the
  // memory.
  if (faults_.size() < MAX_FAULTS_KEPT)
    faults_.push_back(text);
  else if (faults_.size() == MAX_FAULTS_KEPT)
    faults_.push_back("(more faults not listed)");
}

bool Monkey::frameThrew(const std::exception& e) {
  fault("uncaught exception on " + screen_ + " after " + std::to_string(eventsRun_) + " events: " + e.what());
  // Taking the exception ends the run in good order, with the fault kept for the report.
  return true;
}

bool Monkey::endFrame(double wallSeconds, double pictureWaitSeconds) {
  ++frames_;
  slowestFrame_ = std::max(slowestFrame_, wallSeconds);
  longestPictureWait_ = std::max(longestPictureWait_, pictureWaitSeconds);
  // The wait for the pictures is measured apart from the frame and has its own limit, so a long
  // load is not also listed as a slow frame.
  if (wallSeconds > SLOW_FRAME_SECONDS)
    fault("a frame took " + seconds(wallSeconds) + " of wall time on " + screen_);
  if (pictureWaitSeconds > PICTURE_WAIT_SECONDS)
    fault("the wait for the pictures took " + seconds(pictureWaitSeconds) + " of wall time on " + screen_);
  for (const std::string& line : errors_->take())
    fault("error line on " + screen_ + " after " + std::to_string(eventsRun_) + " events: " + line);

  // A count is compared, not a flag, so a quit is acted on once. Several quits within one frame
  // make one restart.
  if (control_.quitCalls > quitsSeen_) {
    // The child left the game from its menu: it is started again, as a phone would.
    quitsSeen_ = control_.quitCalls;
    ++kinds_["quit from the game, started again"];
    restart_ = true;
  }

  const double now = world_->time();
  // The span goes to the screen that was showing before this frame, so this must come before
  // screen_ is changed below.
  screens_[screen_].seconds += now - lastTime_;
  gameSeconds_ += now - lastTime_;
  lastTime_ = now;
  const std::string shown = currentScreen();
  screenChanged_ = shown != screen_;
  if (screenChanged_) {
    screen_ = shown;
    ++screens_[screen_].visits;
    // The watch for a way out starts afresh with the new screen, and planNext() has to find
    // something on it again.
    screenSince_ = now;
    screenOffersSomething_ = false;
    stuckReported_ = false;
  } else if (!screenOffersSomething_ && !stuckReported_ && now - screenSince_ > NO_WAY_OUT_SECONDS) {
    // Reported once for each stay on a screen; without this mark, every further frame would add
    // the same fault.
    stuckReported_ = true;
    fault("no way out: " + screen_ + " offered nothing to press or drag for " + seconds(now - screenSince_));
  }
  return true;
}

std::vector<std::string> Monkey::report() const {
  std::vector<std::string> lines;
  lines.push_back("monkey: " + std::to_string(eventsRun_) + " events, " + std::to_string(frames_) +
                  " frames, " + seconds(gameSeconds_) + " of game time");
  // The one line that differs between runs of the same seed.
  lines.push_back("monkey: slowest frame " + std::to_string(int(std::lround(slowestFrame_ * 1000))) +
                  " ms of wall time, the wait for the first screen's pictures " +
                  std::to_string(int(std::lround(longestPictureWait_ * 1000))) + " ms of wall time");
  // Kinds that were not played have no entry and so no line.
  for (const auto& [kind, count] : kinds_)
    lines.push_back("monkey:   " + std::to_string(count) + " x " + kind);
  lines.push_back("monkey: " + std::to_string(screens_.size()) + " screens visited");
  for (const auto& [name, time] : screens_)
    lines.push_back("monkey:   " + name + ": " + std::to_string(time.visits) + " visits, " +
                    seconds(time.seconds));
  if (faults_.empty()) {
    lines.push_back("monkey: no faults");
  } else {
    lines.push_back("monkey: " + std::to_string(faults_.size()) + " faults");
    for (const std::string& f : faults_) lines.push_back("monkey:   " + f);
  }
  return lines;
}

}  // namespace app
