// The menu's tune under the shell screens, the calm one under the treatments, each change faded.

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

TEST(MusicForScreensTest, TheTreatmentsGetTheCalmTuneFadedInAndTheMenuGetsItsOwnBack) {
  auto world = testing::makeGameWorld();
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  engine::GameObject* music = world->findByName("Music");
  ASSERT_NE(music, nullptr);
  auto* source = music->getComponent<engine::AudioSource>();
  auto* follow = music->getComponent<MusicForScreens>();
  ASSERT_NE(follow, nullptr);
  const float full = source->volume;
  EXPECT_EQ(source->clip, follow->menuTune);
  EXPECT_TRUE(source->isPlaying());

  struct Step {
    GameScene scene;
    const engine::AudioClip* MusicForScreens::*tune;
  };
  for (const Step& step : {Step{GameScene::FACETREATMENT, &MusicForScreens::treatmentTune},
                           Step{GameScene::LEGSPA, &MusicForScreens::treatmentTune},
                           Step{GameScene::SELECTION, &MusicForScreens::menuTune}}) {
    world->service<NavigationManager>()->setGameScene(step.scene);
    const engine::AudioClip* before = source->clip;
    testing::run(*world, follow->fadeTime * 0.5f);
    if (before != follow->*step.tune) {
      EXPECT_EQ(source->clip, before) << "the old tune fades first";
      EXPECT_LT(source->volume, full);
      EXPECT_GT(source->volume, 0);
    }
    testing::run(*world, follow->fadeTime * 2 + 0.1f);
    EXPECT_EQ(source->clip, follow->*step.tune) << int(step.scene);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, full) << "faded back in";
  }
}

}  // namespace
}  // namespace game
