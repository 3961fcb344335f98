/*
 * Looks up the table row of each of sixteen mode tags and checks that the rows fit together and
 * that the sounds they name exist. Both tests walk the same tag list through toolRow: the first
 * looks at the rows alone, the second builds a world with a SoundManager and plays the names
 * there. A mode left out of the list is not tested by either.
 */
#include "game/tools/ToolTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"

using namespace engine;
using namespace game;

namespace {

// clang-format off
const char* const TAGS[] = {
    Utils::FACE_TREATMENT_LIPBAM, Utils::FACE_TREATMENT_DARK_CIRCLE_STICK, Utils::FACE_TREATMENT_WRINKLE_CREAM,
    Utils::FACE_TREATMENT_RASH_ICE, Utils::FACE_SPA_TWEEZER, Utils::FACE_SPA_PIMPLE_REMOVER,
    Utils::FACE_SPA_MASK_BRUSH, Utils::FACE_SPA_BLACK_HEAD, Utils::LEG_SPA_RAZOR, Utils::LEG_SPA_WAX,
    Utils::LEG_SPA_STRIP, Utils::LEG_SPA_CREAM, Utils::BODY_SPA_MASK, Utils::BODY_SPA_TOWEL,
    Utils::BODY_SPA_STONES, Utils::BODY_SPA_OIL,
};
// clang-format on

TEST(ToolTableTest, EveryModeHasOneRowThatTreatsAModeAndComesBackToATrayPicture) {
  std::set<const ToolRow*> rows;
  // The set of known modes comes from the same list, so a row may treat another tool's mode but
  // not one outside the list.
  std::set<std::string> modes(std::begin(TAGS), std::end(TAGS));
  for (const char* tag : TAGS) {
    SCOPED_TRACE(tag);
    const ToolRow* row = toolRow(tag);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->tag, tag);
    // The set holds row addresses: two tags that led to one shared row would make the second
    // insert fail.
    EXPECT_TRUE(rows.insert(row).second);
    EXPECT_TRUE(modes.count(row->treats)) << "treats " << row->treats;
    if (row->held.sprite) {
      EXPECT_NE(row->tray.sprite, nullptr) << "held without a tray picture to come back to";
    }
    if (row->moveLoop) {
      EXPECT_NE(row->loop, nullptr) << "a move hum hands over to a touch loop";
    }
  }
  // Tags are compared exactly, as the layouts spell them.
  for (const char* other : {"", "lipbam", "Stones", "Scissor", "LipBam "})
    EXPECT_EQ(toolRow(other), nullptr) << other;
}

TEST(ToolTableTest, EverySoundARowNamesIsASoundTheManagerKnows) {
  LogCapture log;
  auto world = game::testing::makeGameWorld();
  GameObject& object = world->createObject("SoundManager");
  object.addComponent<AudioSource>();
  auto& sound = object.addComponent<SoundManager>();
  // Each listed field gets an AudioSource on a child object of its own, so a name that leads to
  // one of them finds a source to play.
  for (AudioSource* SoundManager::*field :
       {&SoundManager::lipBamSound, &SoundManager::wrinkleCream, &SoundManager::iceRashSound,
        &SoundManager::tweezerSound, &SoundManager::pimpleSuckerSound, &SoundManager::maskSound,
        &SoundManager::razorSoundStart, &SoundManager::razorSoundOnHair, &SoundManager::waxSound,
        &SoundManager::towelSound, &SoundManager::oilSound})
    sound.*field = &world->createObject("ToolSound", &object).addComponent<AudioSource>();
  for (const char* tag : TAGS) {
    const ToolRow& row = *toolRow(tag);
    for (const char* name : {row.loop, row.moveLoop})
      if (name) {
        // Looping names are switched on and off again, so both directions of the lookup run.
        sound.play(name, true);
        sound.play(name, false);
      }
    if (row.touchSound) sound.play(row.touchSound);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_FALSE(log.contains("no sound named"));
}

}  // namespace
