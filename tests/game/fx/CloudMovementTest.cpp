// Clouds drift a fixed step per frame, whatever the frame's length, and never wrap.

#include "game/fx/CloudMovement.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/FxComponents.h"

namespace game {
namespace {

TEST(CloudMovementTest, DriftsLeftPerFramePastAnyEdgeAndFlattensZ) {
  registerFxComponents();
  engine::World world;
  engine::GameObject& sky = world.createObject("Sky");
  sky.transform().setPosition({1, 0, 0});
  engine::GameObject& cloud = world.createObject("Cloud", &sky);
  cloud.transform().setPosition({2, 3, 5});
  cloud.addComponent<CloudMovement>();
  world.frame(0.5f);  // a long frame moves it no further than a short one
  EXPECT_NEAR(cloud.transform().position().x, 2 - 0.006f, 1e-5f);
  EXPECT_FLOAT_EQ(cloud.transform().position().y, 3);
  EXPECT_FLOAT_EQ(cloud.transform().position().z, 0);
  for (int i = 1; i < 5000; ++i) world.frame(1 / 60.0f);
  EXPECT_NEAR(cloud.transform().position().x, 2 - 5000 * 0.006f, 1e-2f);  // far past the left edge
  EXPECT_FLOAT_EQ(cloud.transform().position().y, 3);
}

}  // namespace
}  // namespace game
