/*
 * Works out times of day and screen capture sizes. The system clock is split into local hours,
 * minutes and seconds, while the virtual clock adds elapsed seconds to its start and folds the sum
 * into one day through fromSeconds().
 */
#include "engine/base/Services.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr double SECONDS_PER_DAY = 24 * 3600.0;
}

TimeOfDay TimeOfDay::fromSeconds(double seconds) {
  double s = std::fmod(seconds, SECONDS_PER_DAY);
  // For -1, fmod leaves -1, which becomes 86399, or 23:59:59. An infinite input turns into NaN in
  // fmod and ends as midnight.
  if (!(s >= 0)) s = s < 0 ? s + SECONDS_PER_DAY : 0;  // before midnight, or not a number
  if (s >= SECONDS_PER_DAY) s = 0;                     // -tiny + a day rounds up to a day
  const double whole = std::floor(s);
  const int total = static_cast<int>(whole);
  return {total / 3600, total / 60 % 60, total % 60, s - whole};
}

TimeOfDay SystemTimeOfDay::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, ts.tv_nsec / 1e9};
}

TimeOfDay VirtualTimeOfDay::now() const {
  return TimeOfDay::fromSeconds(start_.secondsOfDay() + (elapsed_ ? elapsed_() : 0.0));
}

CaptureSize fitCaptureSize(int width, int height, int superSize, int maxSide) {
  if (width <= 0 || height <= 0) return {};
  const int longest = width > height ? width : height;
  if (longest > maxSide) {
    const double scale = double(maxSide) / longest;
    // Truncation could wipe out a thin side: 16384x1 with a limit of 8192 would become 8192x0, so
    // each side stays at least 1.
    CaptureSize fitted{std::max(1, int(width * scale)), std::max(1, int(height * scale))};
    Log::warning("screen capture of " + std::to_string(width) + "x" + std::to_string(height) +
                 " is larger than the limit; saving " + std::to_string(fitted.width) + "x" +
                 std::to_string(fitted.height));
    return fitted;
  }
  // A 1920x1080 view at superSize 8 with a limit of 8192 gets 8192 / 1920 = 4, so 7680x4320. A
  // superSize below 1 counts as 1, and the inner max keeps clamp's upper bound from falling below
  // its lower one.
  const int factor = std::clamp(std::min(superSize, maxSide / longest), 1, std::max(1, superSize));
  return {width * factor, height * factor};
}

}  // namespace engine
