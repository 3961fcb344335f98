#pragma once

namespace game {

// Registers the audio subsystem's component types ("SoundManager").
void registerAudioComponents();

}  // namespace game
