#pragma once

namespace game {

// Registers the audio subsystem's component types ("SoundManager", "MusicForScreens").
void registerAudioComponents();

}  // namespace game
