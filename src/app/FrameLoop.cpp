/*
 * Starts App under the platform's loop with a copy of the options, in which the tuning can switch
 * adverts and the picture cache off, never on.
 */
#include "app/FrameLoop.h"

#include "app/App.h"
#include "platform/Platform.h"

namespace app {

int runFrameLoop(const Options& options) {
  Options tuned = options;
  const engine::platform::Tuning tuning = engine::platform::tuning();
  if (!tuning.adverts) tuned.noAds = true;  // as --no-ads; the stored setting untouched
  if (!tuning.pictureCache) tuned.pictureCache = false;
  return engine::platform::runLoop(std::make_unique<App>(tuned));
}

}  // namespace app
