// The menu's tune under the shell screens, the calm one under the treatments: each keeps its
// place while the other plays, and a change cross-fades the two without a dip.

#include "game/audio/MusicForScreens.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/GameTestWorld.h"
#include "game/core/NavigationManager.h"

namespace game {
namespace {

using testing::FRAME;

TEST(MusicForScreensTest, EachTuneComesBackWhereItWasAndTheChangeNeverDips) {
  auto world = testing::makeGameWorld();
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  auto* audio = dynamic_cast<engine::HeadlessAudio*>(&world->audio());
  ASSERT_NE(audio, nullptr);
  engine::GameObject* music = world->findByName("Music");
  ASSERT_NE(music, nullptr);
  auto* menu = music->getComponent<engine::AudioSource>();
  auto* follow = music->getComponent<MusicForScreens>();
  ASSERT_NE(follow, nullptr);
  engine::AudioSource* calm = follow->treatmentSource;
  ASSERT_NE(calm, nullptr);
  EXPECT_EQ(menu->clip, follow->menuTune);
  EXPECT_EQ(calm->clip, follow->treatmentTune);
  EXPECT_EQ(menu->soundGroup(), engine::SoundGroup::Music);
  EXPECT_EQ(calm->soundGroup(), engine::SoundGroup::Music);
  const float full = menu->volume;
  testing::run(*world, 3);

  struct Step {
    GameScene scene;
    engine::AudioSource* up;
    engine::AudioSource* down;
  };
  for (const Step& step : {Step{GameScene::FACETREATMENT, calm, menu}, Step{GameScene::LEGSPA, calm, menu},
                           Step{GameScene::SELECTION, menu, calm}, Step{GameScene::FACESPA, calm, menu}}) {
    SCOPED_TRACE(gameSceneName(step.scene));
    const double placeBefore = audio->playedFor(step.up->sourceId());
    world->service<NavigationManager>()->setGameScene(step.scene);
    float least = 2, most = 0;
    for (float t = 0; t < follow->fadeTime * 1.5f; t += FRAME) {
      world->frame(FRAME);
      const float together = step.up->volume + (step.down->isHeld() ? 0 : step.down->volume);
      least = std::min(least, together);
      most = std::max(most, together);
    }
    EXPECT_NEAR(least, full, 1e-4f) << "no dip";
    EXPECT_NEAR(most, full, 1e-4f) << "no swell";
    EXPECT_FLOAT_EQ(step.up->volume, full);
    EXPECT_TRUE(step.up->isPlaying());
    EXPECT_FALSE(step.up->isHeld());
    EXPECT_TRUE(step.down->isHeld()) << "kept where it was";
    EXPECT_GE(audio->playedFor(step.up->sourceId()), placeBefore) << "on from its place, not from bar 1";
  }
  // Held while the calm tune played: the menu's tune had played 3 s and its fade-out first.
  EXPECT_GT(audio->playedFor(menu->sourceId()), 3.0);
}

}  // namespace
}  // namespace game
