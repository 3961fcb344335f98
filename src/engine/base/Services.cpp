#include "engine/base/Services.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/base/Log.h"

namespace engine {

TimeOfDay SystemTimeOfDay::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

CaptureSize fitCaptureSize(int width, int height, int superSize, int maxSide) {
  if (width <= 0 || height <= 0) return {};
  const int longest = width > height ? width : height;
  if (longest > maxSide) {
    const double scale = double(maxSide) / longest;
    CaptureSize fitted{std::max(1, int(width * scale)), std::max(1, int(height * scale))};
    Log::warning("screen capture of " + std::to_string(width) + "x" + std::to_string(height) +
                 " is larger than the limit; saving " + std::to_string(fitted.width) + "x" +
                 std::to_string(fitted.height));
    return fitted;
  }
  const int factor = std::clamp(std::min(superSize, maxSide / longest), 1, std::max(1, superSize));
  return {width * factor, height * factor};
}

}  // namespace engine
