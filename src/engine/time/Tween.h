#pragma once
// engine/time: everything that runs over time: timed sequences (coroutines), eases and tweens.
//
// Tweens: animate an object's scale, position or rotation over time from a table of named
// parameters, e.g.
//
//   tween::scaleTo(obj, {{"scale", Vec3{1.3f, 1.3f, 1}}, {"time", 0.5f},
//                        {"easetype", "easeInOutSine"}, {"looptype", "pingPong"}});
//
// Common keys: "time" (seconds, default 1), "delay" (0), "easetype" (default easeOutExpo),
// "looptype" ("none", "loop", "pingPong"), "oncomplete" (operation name, called at the end
// and at the end of every cycle), "oncompletetarget" (default the tweened object),
// "islocal" (moveTo, shakePosition, punchPosition: local position instead of world).
// Keys are matched without regard to letter case; unknown keys are ignored. A known key with
// a value of the wrong type is one warning and is ignored.
//
// Tweens advance once per frame after updates, delayed calls and sequences, starting with the
// frame after the request; an object inactive in the hierarchy holds its tweens' time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/time/Ease.h"

namespace engine {

class GameObject;
class World;

class TweenValue {
 public:
  enum class Kind { Number, Boolean, Vector, Text, Object };

  template <class N>
  requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) TweenValue(N number)
      : value_(static_cast<float>(number)) {}
  TweenValue(bool b) : value_(b) {}
  TweenValue(Vec3 v) : value_(v) {}
  TweenValue(const char* text) : value_(std::string(text)) {}
  TweenValue(std::string text) : value_(std::move(text)) {}
  TweenValue(GameObject* object) : value_(object) {}
  TweenValue(std::nullptr_t) : value_(static_cast<GameObject*>(nullptr)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is(Kind k) const { return kind() == k; }
  // Each accessor gives a zero value when the kind differs.
  float number() const { return is(Kind::Number) ? std::get<float>(value_) : 0.0f; }
  bool boolean() const { return is(Kind::Boolean) && std::get<bool>(value_); }
  Vec3 vector() const { return is(Kind::Vector) ? std::get<Vec3>(value_) : Vec3{}; }
  const std::string& text() const;
  GameObject* object() const { return is(Kind::Object) ? std::get<GameObject*>(value_) : nullptr; }

 private:
  std::variant<float, bool, Vec3, std::string, GameObject*> value_;  // order matches Kind
};

using TweenArgs = std::map<std::string, TweenValue, std::less<>>;

enum class TweenKind : uint8_t { Scale, Move, Rotate, Shake, Punch };

namespace tween {
// "scale" (Vec3) or "x"/"y"/"z": local scale. Nothing given: a timer that changes nothing.
void scaleTo(GameObject& target, const TweenArgs& args);
// "position" (Vec3) or "x"/"y"/"z": world position, local with "islocal".
void moveTo(GameObject& target, const TweenArgs& args);
// "amount" (Vec3, whole turns) or "x"/"y"/"z": added to the local Euler angles.
void rotateBy(GameObject& target, const TweenArgs& args);
// "amount" (Vec3) or "x"/"y"/"z": a fresh random offset each frame within +-amount, shrinking
// linearly to nothing; ends at the start position.
void shakePosition(GameObject& target, const TweenArgs& args);
// "amount" (Vec3) or "x"/"y"/"z": offset of amount times the punch curve; ends at the start.
void punchPosition(GameObject& target, const TweenArgs& args);

void pause(GameObject& target, bool includeChildren = false);
void resume(GameObject& target, bool includeChildren = false);
// Leaves the values where they are.
void stop(GameObject& target, bool includeChildren = false);
// Stops only the object's oldest running tween (paused or delayed ones count), leaving the
// values where they are; false if it had none.
bool stopFirst(GameObject& target);
// Running tweens of the object, paused and still delayed ones included.
size_t count(const GameObject& target);
}  // namespace tween

class TweenSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  void advance(float dt);                  // once per frame, by the World
  void stopAll(const GameObject& target);  // the object is being destroyed
  // Calm motion came on: every looping tween, shake and punch ends, its object back at rest.
  void settleForCalm();
  size_t activeCount() const;

  // The tween:: functions come here.
  void request(TweenKind kind, GameObject& target, const TweenArgs& args);
  void setPaused(const GameObject& target, bool includeChildren, bool paused);
  void stop(const GameObject& target, bool includeChildren);
  bool stopFirst(const GameObject& target);
  size_t count(const GameObject& target) const;

 private:
  struct Entry;
  bool covers(const Entry& e, const GameObject& target, bool includeChildren) const;
  void step(size_t index, GameObject& object, float dt);
  void complete(size_t index);

  World& world_;
  std::vector<Entry> tweens_;  // creation order; finished ones are flagged and swept after a pass
  bool anyDead_ = false;
};

}  // namespace engine
