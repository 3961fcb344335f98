#pragma once
// Gives a picture its idle life: pulse, tilt, spin, shake, punch or blink, chosen by the layout.
// The preset starts the first time the component runs, so a picture whose ActionManager the
// layout leaves disabled keeps still until a screen enables it as a hint. Disabling it later
// does not stop what has started; only stopping the object's tweens does.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "game/fx/KelvoActionType.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

class ActionManager : public engine::Component {
 public:
  KelvoActionType actionType = KelvoActionType::SCALE;

  // Blink timer completions: toggle the picture between shown (scale 1) and hidden (scale 0).
  // Open eye: shown 2.1 s, hidden 0.1 s.
  void blinkEye();
  // Flash: 0.2 s each way.
  void blink();

  // Ends the preset's animation and undoes whatever it moved: the object's tweens stop, its
  // local position and rotation go back to where the preset found them, its scale to
  // (1, 1, 1). A preset that never started moved nothing but the scale is still set.
  void rest();
  // The same without stopping anything: for a screen that ends the animation its own way.
  void restorePose();

  // All tweens of root and of everything below it.
  static void pauseAllInScene(engine::GameObject& root);
  static void resumeAllInScene(engine::GameObject& root);
  static void stopAllInScene(engine::GameObject& root);

  static void describe(engine::Describe<ActionManager>& d);

  static constexpr float BLINK_EYE_FIRST = 1.1f;
  static constexpr float BLINK_EYE_OPEN = 2.1f;
  static constexpr float BLINK_EYE_SHUT = 0.1f;
  static constexpr float BLINK_STEP = 0.2f;

 protected:
  void start() override;

 private:
  bool started_ = false;
  engine::Vec3 restPosition_;  // local, as the preset found them
  engine::Vec3 restRotation_;
};

}  // namespace game
