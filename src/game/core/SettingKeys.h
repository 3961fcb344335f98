#pragma once
// The player's stored settings, each declared once: the key exactly as players' files spell it
// (older spellings included: a file from any earlier run must still load), the default and the
// values allowed. Every reader goes through StoredSettings::get with one of these. The build's
// settings (settings.json) are declared as the table in BuildSettings.cpp.

#include <limits>

#include "engine/resources/SettingKeys.h"

namespace game::keys {

inline constexpr int ANY = std::numeric_limits<int>::max();

// The language chosen in the game: 1 + its place in languages.json; 0 follows the device's,
// and so does a place past the end of the list (chooseLanguage checks that, the list being
// the assets').
inline constexpr engine::StoredKey LANGUAGE{"language", 0, 0, ANY};

// Who the child plays with (1 to 6) and what she wears (0 for none). Which hats, glasses and
// beard styles exist is the assets' to say: Outfit::load checks a number names a picture.
inline constexpr engine::StoredKey CHARACTER{"Character", 1, 1, 6, "outfit", "names no picture"};
inline constexpr engine::StoredKey HAT{"Hat", 0, 0, ANY, "outfit", "names no picture"};
inline constexpr engine::StoredKey GLASSES{"Glasses", 0, 0, ANY, "outfit", "names no picture"};
inline constexpr engine::StoredKey BEARD_STYLE{"BeardStyle", 0, 0, ANY, "outfit", "names no picture"};

// The privacy consent: 1 once given; 0 (written on the first run) or anything else asks again.
inline constexpr engine::StoredKey CONSENT{"isGDPRInit", 0, 0, 1};

// Bought out of adverts: 1; anything else shows them.
inline constexpr engine::StoredKey ADS_FREE{"AdsManager_IsAdsFree", 0, 0, 1};

// The settings panel's sound switch: 1 sounds, 0 silences the whole game (and stays so after a
// restart: a parent who silenced the game expects it to stay silent).
inline constexpr engine::StoredKey SOUND{"sound", 1, 0, 1};

// The parents' corner's levels, in percent of full: the music, the sound effects (the tools,
// the clicks), the voices (the cheers).
inline constexpr engine::StoredKey MUSIC_VOLUME{"musicVolume", 100, 0, 100, "settings", "is no level"};
inline constexpr engine::StoredKey EFFECTS_VOLUME{"effectsVolume", 100, 0, 100, "settings", "is no level"};
inline constexpr engine::StoredKey VOICES_VOLUME{"voicesVolume", 100, 0, 100, "settings", "is no level"};

// Calm motion: 0 follows the device (its "reduce motion"), 1 on, 2 off.
inline constexpr engine::StoredKey CALM_MOTION{"calmMotion", 0, 0, 2, "settings", "is no choice"};
inline constexpr int CALM_FOLLOWS_DEVICE = 0, CALM_ON = 1, CALM_OFF = 2;

inline constexpr engine::StoredKey STORED[] = {LANGUAGE,     CHARACTER,      HAT,           GLASSES,
                                               BEARD_STYLE,  CONSENT,        ADS_FREE,      SOUND,
                                               MUSIC_VOLUME, EFFECTS_VOLUME, VOICES_VOLUME, CALM_MOTION};

}  // namespace game::keys
