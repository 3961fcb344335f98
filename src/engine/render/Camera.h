#pragma once
// The orthographic camera, looking down +z from z = -10, so a screen point given depth 10 lands
// on world z = 0. Screen coordinates are pixels of the game's view with the origin at the bottom
// left.
//
// The safe area is the reference frame of 1280 x 720 landscape: 10 world units tall
// (orthographic size 5) and 16/9 of that wide, centred on the camera. It is always whole on
// screen ("expand" scaling): a view wider than 16:9 matches its height and shows more world left
// and right, a taller one matches its width and shows more above and below.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Describe;

struct CameraView {
  static constexpr float SAFE_ASPECT = 16.0f / 9.0f;

  Vec3 position{0, 0, -10};
  float orthographicSize = 5;
  int width = 1280;
  int height = 720;

  // Screen pixels per world unit: the largest that keeps the safe area whole.
  float pixelsPerUnit() const;
  // The safe area and the whole view, in world units.
  Vec2 safeAreaSize() const { return {2 * orthographicSize * SAFE_ASPECT, 2 * orthographicSize}; }
  Vec2 worldSize() const;
  // How far each edge of the view lies beyond the safe area's (world units, 0 or more).
  Vec2 bleed() const { return (worldSize() - safeAreaSize()) * 0.5f; }
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;
};

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0.62f, 0.85f, 1.0f, 1.0f};

  CameraView view() const;
  Vec3 screenToWorldPoint(Vec3 screen) const { return view().screenToWorld(screen); }
  Vec3 worldToScreenPoint(Vec3 world) const { return view().worldToScreen(world); }

  static void describe(Describe<Camera>& d);
};

}  // namespace engine
