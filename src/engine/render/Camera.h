#pragma once
// The orthographic camera: 10 world units tall (orthographic size 5) centred on its position,
// looking down +z from z = -10, so a screen point given depth 10 lands on world z = 0.
// Screen coordinates are pixels of the game's view with the origin at the bottom left.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Describe;

struct CameraView {
  Vec3 position{0, 0, -10};
  float orthographicSize = 5;
  int width = 1280;
  int height = 720;

  float pixelsPerUnit() const { return height / (2 * orthographicSize); }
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
