// Sounds held by an overlay stay held through the app's pause and resume, and come back only
// when the overlay lets them go (and the app is not paused then).

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(SoundHoldTest, HeldSoundsOutlastAPauseAndComeBackWhenLetGo) {
  LogCapture quiet;
  World world;
  auto& audio = dynamic_cast<HeadlessAudio&>(world.audio());
  struct Step {
    const char* what;
    bool held, paused;
    bool soundPaused;
  };
  const Step steps[] = {
      {"held", true, false, true},
      {"app to the background", true, true, true},
      {"app back", true, false, true},  // the overlay is still up
      {"let go", false, false, false},
      {"background, nothing held", false, true, true},
      {"held while in the background", true, true, true},
      {"let go while in the background", false, true, true},
      {"back", false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    world.setSoundsHeld(s.held);
    world.setPaused(s.paused);
    EXPECT_EQ(audio.paused(), s.soundPaused);
  }
}
