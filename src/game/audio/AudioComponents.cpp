/*
 * Makes the two audio components known to the engine's global registry under the names given here.
 */
#include "game/audio/AudioComponents.h"

#include "engine/scene/Registry.h"
#include "game/audio/MusicForScreens.h"
#include "game/audio/SoundManager.h"

namespace game {

void registerAudioComponents() {
  engine::Registry::global().add<SoundManager>("SoundManager");
  engine::Registry::global().add<MusicForScreens>("MusicForScreens");
}

}  // namespace game
