#include "engine/time/Tween.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Slack on every "has this much time passed" test, so that 60 frames of 1/60 s (which sum to a
// hair under or over 1) finish a 1 s tween on the 60th frame. Time sums are kept in double:
// single precision drifts past the slack within a few seconds (180 frames for a 3 s tween).
constexpr double TIME_EPSILON = 1e-6;
constexpr EaseType DEFAULT_EASE = EaseType::EaseOutExpo;

constexpr uint8_t AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4;

const char* kindName(TweenKind kind) {
  switch (kind) {
    case TweenKind::Scale: return "scaleTo";
    case TweenKind::Move: return "moveTo";
    case TweenKind::Rotate: return "rotateBy";
    case TweenKind::Shake: return "shakePosition";
    case TweenKind::Punch: return "punchPosition";
  }
  return "tween";
}

// The key holding the whole vector for each kind.
std::string_view vectorKey(TweenKind kind) {
  switch (kind) {
    case TweenKind::Scale: return "scale";
    case TweenKind::Move: return "position";
    default: return "amount";
  }
}

bool usesLocalFlag(TweenKind kind) {
  return kind == TweenKind::Move || kind == TweenKind::Shake || kind == TweenKind::Punch;
}

const char* valueKindName(TweenValue::Kind kind) {
  switch (kind) {
    case TweenValue::Kind::Number: return "a number";
    case TweenValue::Kind::Boolean: return "true or false";
    case TweenValue::Kind::Vector: return "a vector";
    case TweenValue::Kind::Text: return "a name";
    case TweenValue::Kind::Object: return "an object";
  }
  return "?";
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void setAxis(Vec3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }
float axisOf(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Copies the chosen axes of `from` into `into`.
Vec3 withAxes(Vec3 into, Vec3 from, uint8_t axes) {
  if (axes & AXIS_X) into.x = from.x;
  if (axes & AXIS_Y) into.y = from.y;
  if (axes & AXIS_Z) into.z = from.z;
  return into;
}

}  // namespace

const std::string& TweenValue::text() const {
  static const std::string NONE;
  return is(Kind::Text) ? std::get<std::string>(value_) : NONE;
}

struct TweenSystem::Entry {
  Ref<GameObject> target;
  Ref<GameObject> completeTarget;  // used only when completeOnTarget is false
  std::string onComplete;
  uint64_t requestFrame = 0;
  Vec3 given;     // scale or position to reach, or the amount (turns for rotateBy)
  Vec3 from, to;  // captured when the tween starts; for shake and punch both are the rest position
  float duration = 1;
  float delay = 0;
  double waited = 0;  // delay time spent so far
  double time = 0;    // into the current cycle
  EaseType ease = DEFAULT_EASE;
  LoopType loop = LoopType::None;
  TweenKind kind = TweenKind::Scale;
  uint8_t axes = 0;  // which of x, y, z the tween drives
  bool local = false;
  bool completeOnTarget = true;
  bool started = false;
  bool backward = false;  // second half of a ping-pong cycle
  bool paused = false;
  bool dead = false;
};

// ---- Reading and writing the driven value -----------------------------------------------------

namespace {

Vec3 readValue(TweenKind kind, bool local, GameObject& o) {
  Transform& t = o.transform();
  switch (kind) {
    case TweenKind::Scale: return t.localScale();
    case TweenKind::Rotate: return t.localEulerAngles();
    default: return local ? t.localPosition() : t.position();
  }
}

void writeValue(TweenKind kind, bool local, uint8_t axes, GameObject& o, Vec3 v) {
  if (axes == 0) return;  // a plain timer
  Transform& t = o.transform();
  switch (kind) {
    case TweenKind::Scale: t.setLocalScale(withAxes(t.localScale(), v, axes)); return;
    case TweenKind::Rotate: t.setLocalEulerAngles(withAxes(t.localEulerAngles(), v, axes)); return;
    default:
      if (local)
        t.setLocalPosition(withAxes(t.localPosition(), v, axes));
      else
        t.setPosition(axes == (AXIS_X | AXIS_Y | AXIS_Z) ? v : withAxes(t.position(), v, axes));
      return;
  }
}

}  // namespace

// ---- TweenSystem ------------------------------------------------------------------------------

TweenSystem::TweenSystem(World& world) : world_(world) { tweens_.reserve(64); }
TweenSystem::~TweenSystem() = default;

void TweenSystem::request(TweenKind kind, GameObject& target, const TweenArgs& args) {
  if (target.destroyRequested()) return;
  Entry e;
  e.target = target.ref();
  e.kind = kind;
  e.requestFrame = world_.frameCount();

  auto where = [&] { return std::string(kindName(kind)) + " on '" + target.path() + "'"; };
  auto expect = [&](const std::string& key, const TweenValue& v, TweenValue::Kind want) {
    if (v.is(want)) return true;
    Log::warning(where() + ": '" + key + "' must be " + valueKindName(want) + ", ignored");
    return false;
  };

  const std::string_view vecKey = vectorKey(kind);
  Vec3 given;
  uint8_t vecAxes = 0, axisAxes = 0;
  for (const auto& [rawKey, value] : args) {
    const std::string key = lowered(rawKey);
    if (key == "time") {
      if (expect(key, value, TweenValue::Kind::Number)) e.duration = std::max(0.0f, value.number());
    } else if (key == "delay") {
      if (expect(key, value, TweenValue::Kind::Number)) e.delay = std::max(0.0f, value.number());
    } else if (key == "easetype") {
      if (!expect(key, value, TweenValue::Kind::Text)) continue;
      if (auto parsed = parseEase(value.text()))
        e.ease = *parsed;
      else
        Log::warning(where() + ": unknown ease type '" + value.text() + "', using " +
                     std::string(easeName(DEFAULT_EASE)));
    } else if (key == "looptype") {
      if (!expect(key, value, TweenValue::Kind::Text)) continue;
      if (auto parsed = parseLoop(value.text()))
        e.loop = *parsed;
      else
        Log::warning(where() + ": unknown loop type '" + value.text() + "', not looping");
    } else if (key == "oncomplete") {
      if (expect(key, value, TweenValue::Kind::Text)) e.onComplete = value.text();
    } else if (key == "oncompletetarget") {
      if (!expect(key, value, TweenValue::Kind::Object)) continue;
      if (GameObject* o = value.object()) {
        e.completeTarget = o->ref();
        e.completeOnTarget = false;
      }
    } else if (key == "islocal" && usesLocalFlag(kind)) {
      if (expect(key, value, TweenValue::Kind::Boolean)) e.local = value.boolean();
    } else if (key == vecKey) {
      if (!expect(key, value, TweenValue::Kind::Vector)) continue;
      given = value.vector();
      vecAxes = AXIS_X | AXIS_Y | AXIS_Z;
    } else if (key == "x" || key == "y" || key == "z") {
      if (!expect(key, value, TweenValue::Kind::Number)) continue;
      const int axis = key[0] - 'x';
      setAxis(e.given, axis, value.number());
      axisAxes |= static_cast<uint8_t>(1 << axis);
    }
    // Anything else is not ours to judge: ignored.
  }
  // Single axes win over the vector on the axes they name.
  e.given = withAxes(given, e.given, axisAxes);
  e.axes = vecAxes | axisAxes;

  // Calm motion: nothing swings, shakes, punches or zooms; a move still moves. A one-off shake
  // or punch stands still and completes, so that whatever waits on its completion still runs.
  if (world_.calmMotion()) {
    if (e.loop != LoopType::None) return;
    if (kind == TweenKind::Shake || kind == TweenKind::Punch) e.given = Vec3{};
    // A scale tween that drives no axis is a timer (the blink chains'): it keeps its time.
    if (kind != TweenKind::Move && kind != TweenKind::Rotate && e.axes != 0) e.duration = 0;
  }

  // One tween of a kind per object: the new one takes over.
  for (Entry& old : tweens_)
    if (!old.dead && old.kind == kind && old.target.get() == &target) old.dead = anyDead_ = true;
  tweens_.push_back(std::move(e));
}

bool TweenSystem::covers(const Entry& e, const GameObject& target, bool includeChildren) const {
  const GameObject* o = e.target.get();
  if (!o || e.dead) return false;
  return o == &target || (includeChildren && o->isDescendantOf(target));
}

void TweenSystem::setPaused(const GameObject& target, bool includeChildren, bool paused) {
  for (Entry& e : tweens_)
    if (covers(e, target, includeChildren)) e.paused = paused;
}

void TweenSystem::stop(const GameObject& target, bool includeChildren) {
  for (Entry& e : tweens_)
    if (covers(e, target, includeChildren)) e.dead = anyDead_ = true;
}

bool TweenSystem::stopFirst(const GameObject& target) {
  for (Entry& e : tweens_)  // creation order: the first found is the oldest
    if (covers(e, target, false)) {
      e.dead = anyDead_ = true;
      return true;
    }
  return false;
}

void TweenSystem::stopAll(const GameObject& target) { stop(target, false); }

void TweenSystem::settleForCalm() {
  for (Entry& e : tweens_) {
    if (e.dead) continue;
    const bool loops = e.loop != LoopType::None;
    if (!loops && e.kind != TweenKind::Shake && e.kind != TweenKind::Punch) continue;
    // A loop goes back to where it set out from; a shake or punch to its rest.
    if (GameObject* o = e.target.get(); o && e.started) writeValue(e.kind, e.local, e.axes, *o, e.from);
    e.dead = anyDead_ = true;
  }
}

size_t TweenSystem::count(const GameObject& target) const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [&](const Entry& e) { return covers(e, target, false); }));
}

size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Entry& e) {
    const GameObject* o = e.target.get();
    return !e.dead && o && !o->destroyRequested();
  }));
}

void TweenSystem::advance(float dt) {
  const uint64_t frame = world_.frameCount();
  // Tweens requested from completions below land past `n` and wait for the next pass.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = tweens_[i];
    if (e.dead) continue;
    GameObject* o = e.target.get();
    if (!o || o->destroyRequested()) {
      e.dead = anyDead_ = true;  // quietly: no completion
      continue;
    }
    if (e.paused || e.requestFrame == frame || !o->activeInHierarchy()) continue;
    step(i, *o, dt);
  }
  if (anyDead_) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return e.dead; }),
                  tweens_.end());
    anyDead_ = false;
  }
}

void TweenSystem::step(size_t index, GameObject& o, float dt) {
  Entry& e = tweens_[index];
  if (!e.started) {
    e.waited += dt;
    if (e.waited + TIME_EPSILON < e.delay) return;
    // Starts now: the values are taken as they are at this moment.
    e.started = true;
    e.time = std::max(0.0, e.waited - e.delay);
    e.from = readValue(e.kind, e.local, o);
    switch (e.kind) {
      case TweenKind::Scale:
      case TweenKind::Move: e.to = withAxes(e.from, e.given, e.axes); break;
      case TweenKind::Rotate: e.to = withAxes(e.from, e.from + e.given * 360.0f, e.axes); break;
      case TweenKind::Shake:
      case TweenKind::Punch: e.to = e.from; break;
    }
  } else {
    e.time += dt;
  }

  if (e.time + TIME_EPSILON < e.duration) {
    const auto t = static_cast<float>(e.time / e.duration);
    const float s = e.backward ? 1 - t : t;  // ping-pong plays the same curve backwards in time
    Vec3 v;
    switch (e.kind) {
      case TweenKind::Scale:
      case TweenKind::Move:
      case TweenKind::Rotate: v = lerp(e.from, e.to, ease(e.ease, s)); break;
      case TweenKind::Shake: {
        Random& random = world_.random();
        const float fade = 1 - s;
        v = e.from;
        for (int axis = 0; axis < 3; ++axis) {
          if (!(e.axes & (1 << axis))) continue;
          const float reach = std::fabs(axisOf(e.given, axis)) * fade;
          setAxis(v, axis, axisOf(e.from, axis) + random.range(-reach, reach));
        }
        break;
      }
      case TweenKind::Punch: v = e.from + e.given * ease(EaseType::Punch, s); break;
    }
    writeValue(e.kind, e.local, e.axes, o, v);
    return;
  }

  // End of a cycle: exact end values, never a lerp that lands a rounding error short.
  writeValue(e.kind, e.local, e.axes, o, e.backward ? e.from : e.to);
  if (e.loop == LoopType::None) {
    e.dead = anyDead_ = true;  // before the completion, which may start a successor
  } else {
    e.time = std::max(0.0, e.time - e.duration);
    if (e.loop == LoopType::PingPong) e.backward = !e.backward;
  }
  complete(index);
}

void TweenSystem::complete(size_t index) {
  const Entry& e = tweens_[index];
  if (e.onComplete.empty()) return;
  GameObject* receiver = e.completeOnTarget ? e.target.get() : e.completeTarget.get();
  if (!receiver) return;  // gone in the meantime
  // Copies: the operations may request tweens, which can move the entries.
  const std::string operation = e.onComplete;
  std::vector<Ref<Component>> handlers;
  for (Component* c : receiver->getComponents<Component>())
    if (c->typeInfo() && c->typeInfo()->operation(operation)) handlers.push_back(c->ref());
  if (handlers.empty()) {
    Log::error("tween completion: no component of '" + receiver->path() + "' has the operation '" +
               operation + "'");
    return;
  }
  for (const Ref<Component>& h : handlers)
    if (Component* c = h.get()) c->call(operation);
}

// ---- tween:: ------------------------------------------------------------------------------

namespace tween {

void scaleTo(GameObject& target, const TweenArgs& args) {
  target.world().tweens().request(TweenKind::Scale, target, args);
}
void moveTo(GameObject& target, const TweenArgs& args) {
  target.world().tweens().request(TweenKind::Move, target, args);
}
void rotateBy(GameObject& target, const TweenArgs& args) {
  target.world().tweens().request(TweenKind::Rotate, target, args);
}
void shakePosition(GameObject& target, const TweenArgs& args) {
  target.world().tweens().request(TweenKind::Shake, target, args);
}
void punchPosition(GameObject& target, const TweenArgs& args) {
  target.world().tweens().request(TweenKind::Punch, target, args);
}
void pause(GameObject& target, bool includeChildren) {
  target.world().tweens().setPaused(target, includeChildren, true);
}
void resume(GameObject& target, bool includeChildren) {
  target.world().tweens().setPaused(target, includeChildren, false);
}
void stop(GameObject& target, bool includeChildren) { target.world().tweens().stop(target, includeChildren); }
bool stopFirst(GameObject& target) { return target.world().tweens().stopFirst(target); }
size_t count(const GameObject& target) { return target.world().tweens().count(target); }

}  // namespace tween

}  // namespace engine
