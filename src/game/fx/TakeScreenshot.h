#pragma once
// A developer's camera: the S key going down saves the next numbered picture of the whole
// screen, a press on the object's collider saves one under the current number (overwriting the
// last key's picture). Files are "Screenshot" + number + ".png" in the screenshot folder of the
// build settings, which is made when missing. The picture is asked for 50 times the screen's
// size; the capture service makes it as large as its cap allows.
//
// Only developer runs have it (--developer, --screenshots): the app adds its object, with the
// spot's collider, from its own piece; a plain run has neither.

#include <filesystem>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class World;
}  // namespace engine

namespace game {

class TakeScreenshot : public engine::Component {
 public:
  static constexpr int SIZE_MULTIPLIER = 50;
  static constexpr const char* PIECE = "pieces/ScreenshotTool.json";

  // The tool's object as a root that lasts through scene loads; null (logged) if it cannot be built.
  static engine::GameObject* addTo(engine::World& world);

  int capturesTaken() const { return count; }
  static void describe(engine::Describe<TakeScreenshot>& d);

 protected:
  void update() override;
  void onColliderDown() override;

 private:
  void capture();
  int count = 0;  // key-triggered captures this run
};

}  // namespace game
