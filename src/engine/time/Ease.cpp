/*
 * Turns a tween's linear progress into eased progress and translates ease and loop names to enum
 * values and back. The curves are plain functions of t, reached through one constexpr table that
 * is indexed by the numeric value of the ease type. Parsing scans the names in that table, while
 * naming and evaluating index it directly, so row order matters and is checked at compile time.
 * Evaluation settles both ends before it calls a curve, which lets the formulas assume 0 < t < 1.
 * Nothing here holds mutable state.
 */
#include "engine/time/Ease.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/base/Math.h"

namespace engine {

namespace {

constexpr float BACK = 1.70158f;              // overshoot of the back curves (about 10 %)
constexpr float BACK_IN_OUT = BACK * 1.525f;  // the same overshoot on each half
// Sine factor for a period of 3 in 10 * t, which is one swing per 0.3 of the tween; the in-out
// factor below gives one per 0.225.
constexpr float ELASTIC = 2.0f * PI / 3.0f;
constexpr float ELASTIC_IN_OUT = 2.0f * PI / 4.5f;

float linear(float t) { return t; }

float inQuad(float t) { return t * t; }
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The in-out power curves scale each half so that both meet at 0.5: here 2 * 0.25 on the left and
// 1 - 1 / 2 on the right.
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(2 - 2 * t, 2.0f) / 2; }

float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float inOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3.0f) / 2; }

float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - std::pow(1 - t, 4.0f); }
float inOutQuart(float t) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(2 - 2 * t, 4.0f) / 2; }

float inQuint(float t) { return t * t * t * t * t; }
float outQuint(float t) { return 1 - std::pow(1 - t, 5.0f); }
float inOutQuint(float t) { return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(2 - 2 * t, 5.0f) / 2; }

float inSine(float t) { return 1 - std::cos(t * PI / 2); }
float outSine(float t) { return std::sin(t * PI / 2); }
float inOutSine(float t) { return (1 - std::cos(t * PI)) / 2; }

// The power alone would give 2^-10, about 0.001, at t = 0, hence the explicit zero.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float outExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float inOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
}

// The root needs t within [-1, 1]; beyond that it yields NaN, so callers must clamp first.
float inCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float outCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float inOutCirc(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (1 + std::sqrt(1 - std::pow(2 - 2 * t, 2.0f))) / 2;
}

float inBack(float t) { return (BACK + 1) * t * t * t - BACK * t * t; }
// Equals 1 - inBack(1 - t), with u = t - 1, so it rises to about 1.1 before settling.
float outBack(float t) {
  const float u = t - 1;
  return 1 + (BACK + 1) * u * u * u + BACK * u * u;
}
// Halving each side would also halve the overshoot; the larger k makes up for it, keeping the dip
// near -0.1.
float inOutBack(float t) {
  const float k = BACK_IN_OUT;
  if (t < 0.5f) return (2 * t) * (2 * t) * ((k + 1) * 2 * t - k) / 2;
  const float u = 2 * t - 2;
  return (u * u * ((k + 1) * u + k) + 2) / 2;
}

float outBounce(float t) {
  // Four arcs, each a parabola reaching 1, with heights falling by a factor of four.
  constexpr float K = 7.5625f, W = 2.75f;
  // K is W squared, so the first arc reaches 1 exactly at t = 1 / W. Later arcs shift t to their
  // own centre and add their lowest value: t = 0.5 falls in the second and gives 0.015625 + 0.75 =
  // 0.765625.
  if (t < 1 / W) return K * t * t;
  if (t < 2 / W) {
    t -= 1.5f / W;
    return K * t * t + 0.75f;
  }
  if (t < 2.5f / W) {
    t -= 2.25f / W;
    return K * t * t + 0.9375f;
  }
  t -= 2.625f / W;
  return K * t * t + 0.984375f;
}
float inBounce(float t) { return 1 - outBounce(1 - t); }
float inOutBounce(float t) {
  // Each half replays the bounce at double speed and half height; t = 0.25 gives (1 - 0.765625) /
  // 2, about 0.117.
  return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
}

float inElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The 10.75 offset puts the sine at -1 when t = 1, so the curve arrives at 1 without a jump.
  return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
}
float outElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
}
float inOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // At t = 0.5 the phase is -1.125 * ELASTIC_IN_OUT, a sine of -1, and both branches below give
  // 0.5.
  const float s = std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT);
  return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * s / 2 : std::pow(2.0f, 10 - 20 * t) * s / 2 + 1;
}

// Overshoots past 1 and settles in a few shrinking swings.
float spring(float t) { return 1 - std::pow(1 - t, 2.5f) * std::cos(t * 4.5f * PI); }

// Jumps out towards 1 at once, then wobbles back to rest; the (1 - t) factor makes the end exact.
float punch(float t) { return std::sin(t * 6 * PI) * std::pow(1 - t, 2.0f) * 1.2f; }

struct EaseEntry {
  EaseType type;
  std::string_view name;
  float (*curve)(float);
};

// Indexed by EaseType; the type column lets the static_assert below catch a row out of order.
constexpr std::array<EaseEntry, EASE_TYPE_COUNT> EASES{{
    {EaseType::Linear, "linear", linear},
    {EaseType::EaseInQuad, "easeInQuad", inQuad},
    {EaseType::EaseOutQuad, "easeOutQuad", outQuad},
    {EaseType::EaseInOutQuad, "easeInOutQuad", inOutQuad},
    {EaseType::EaseInCubic, "easeInCubic", inCubic},
    {EaseType::EaseOutCubic, "easeOutCubic", outCubic},
    {EaseType::EaseInOutCubic, "easeInOutCubic", inOutCubic},
    {EaseType::EaseInQuart, "easeInQuart", inQuart},
    {EaseType::EaseOutQuart, "easeOutQuart", outQuart},
    {EaseType::EaseInOutQuart, "easeInOutQuart", inOutQuart},
    {EaseType::EaseInQuint, "easeInQuint", inQuint},
    {EaseType::EaseOutQuint, "easeOutQuint", outQuint},
    {EaseType::EaseInOutQuint, "easeInOutQuint", inOutQuint},
    {EaseType::EaseInSine, "easeInSine", inSine},
    {EaseType::EaseOutSine, "easeOutSine", outSine},
    {EaseType::EaseInOutSine, "easeInOutSine", inOutSine},
    {EaseType::EaseInExpo, "easeInExpo", inExpo},
    {EaseType::EaseOutExpo, "easeOutExpo", outExpo},
    {EaseType::EaseInOutExpo, "easeInOutExpo", inOutExpo},
    {EaseType::EaseInCirc, "easeInCirc", inCirc},
    {EaseType::EaseOutCirc, "easeOutCirc", outCirc},
    {EaseType::EaseInOutCirc, "easeInOutCirc", inOutCirc},
    {EaseType::EaseInBack, "easeInBack", inBack},
    {EaseType::EaseOutBack, "easeOutBack", outBack},
    {EaseType::EaseInOutBack, "easeInOutBack", inOutBack},
    {EaseType::EaseInBounce, "easeInBounce", inBounce},
    {EaseType::EaseOutBounce, "easeOutBounce", outBounce},
    {EaseType::EaseInOutBounce, "easeInOutBounce", inOutBounce},
    {EaseType::EaseInElastic, "easeInElastic", inElastic},
    {EaseType::EaseOutElastic, "easeOutElastic", outElastic},
    {EaseType::EaseInOutElastic, "easeInOutElastic", inOutElastic},
    {EaseType::Spring, "spring", spring},
    {EaseType::Punch, "punch", punch},
}};

// Also catches a missing row: std::array zero-fills the tail, so without the last row
// EASES[32].type would be 0. Only the type column is compared; a wrong name or curve in a row
// passes.
constexpr bool tableInOrder() {
  for (size_t i = 0; i < EASES.size(); ++i)
    if (static_cast<size_t>(EASES[i].type) != i) return false;
  return true;
}
static_assert(tableInOrder(), "EASES rows must follow the order of EaseType");

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Must come before the loop, which indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

// The whole name must match, so "easeOut" or an empty name gives nullopt.
std::optional<EaseType> parseEase(std::string_view name) {
  for (const EaseEntry& e : EASES)
    if (sameIgnoringCase(e.name, name)) return e.type;
  return std::nullopt;
}

std::string_view easeName(EaseType type) {
  // A negative value wraps to a huge size_t, so the single upper bound check covers both
  // directions.
  const auto i = static_cast<size_t>(type);
  return i < EASES.size() ? EASES[i].name : std::string_view("?");
}

// Only the input is clamped: back and elastic curves still return values outside [0, 1] midway. A
// type outside the table returns t as it is, before any clamping.
float ease(EaseType type, float t) {
  const auto i = static_cast<size_t>(type);
  if (i >= EASES.size()) return t;
  if (t <= 0) return 0;
  // Punch ends at rest, so a t of 1.5 gives 0 for it and 1 for the others.
  if (t >= 1) return type == EaseType::Punch ? 0.0f : 1.0f;
  return EASES[i].curve(t);
}

std::optional<LoopType> parseLoop(std::string_view name) {
  if (sameIgnoringCase(name, "none")) return LoopType::None;
  if (sameIgnoringCase(name, "loop")) return LoopType::Loop;
  if (sameIgnoringCase(name, "pingPong")) return LoopType::PingPong;
  return std::nullopt;
}

}  // namespace engine
