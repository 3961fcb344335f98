#include "engine/base/Services.h"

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

void capCaptureSize(int& width, int& height) {
  const int longest = width > height ? width : height;
  if (longest <= ScreenCapture::MAX_SIDE || longest <= 0) return;
  const double scale = double(ScreenCapture::MAX_SIDE) / longest;
  Log::warning("screen capture of " + std::to_string(width) + "x" + std::to_string(height) +
               " is larger than the limit; saving " + std::to_string(int(width * scale)) + "x" +
               std::to_string(int(height * scale)));
  width = int(width * scale);
  height = int(height * scale);
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

}  // namespace engine
