#pragma once
// Ease curves for tweens: each maps linear time t in [0, 1] to eased progress. Every curve
// starts at 0 and ends at 1, except Punch, a decaying wobble that starts and ends at 0.

#include <optional>
#include <string_view>

namespace engine {

enum class EaseType {
  Linear,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInBounce,
  EaseOutBounce,
  EaseInOutBounce,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
  Spring,
  Punch,
};

constexpr int EASE_TYPE_COUNT = static_cast<int>(EaseType::Punch) + 1;

// "linear", "easeInQuad", ..., "easeInOutElastic", "spring", "punch"; letter case is ignored.
std::optional<EaseType> parseEase(std::string_view name);
std::string_view easeName(EaseType type);
// t outside [0, 1] is clamped, so the ends are exact for every curve.
float ease(EaseType type, float t);

enum class LoopType { None, Loop, PingPong };

// "none", "loop", "pingPong"; letter case is ignored.
std::optional<LoopType> parseLoop(std::string_view name);

}  // namespace engine
