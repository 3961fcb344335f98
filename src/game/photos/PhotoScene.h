#pragma once
// What a photo shows: the scene only, the character, what she wears and the room. Everything
// else on the screen is left out of it, and what is left out is what its layout marks with
// `LeftOutOfPhotos`: whatever a child taps (every button, the tools and their drags), the trays
// and the progress bar, the panels and popups, the camera itself and the adverts' overlay.
//
// Left out for the one frame the photo is read from: their pictures and texts are switched off
// and back on, so nothing is deactivated and no component's life cycle runs.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class World;
}  // namespace engine

namespace game {

// The layout's mark, the one rule: this object and everything under it stay out of photos.
class LeftOutOfPhotos : public engine::Component {
 public:
  static void describe(engine::Describe<LeftOutOfPhotos>&) {}
};

// Whether the object itself (not counting its parents) stays out of photos.
bool leftOutOfPhotos(const engine::GameObject& object);

class PhotoScene {
 public:
  // Switches off the drawing of everything left out, in every root of the world.
  void hide(engine::World& world);
  // Switches back on what hide() switched off (what was off before stays off).
  void restore();
  bool hiding() const { return !hidden_.empty(); }

 private:
  void hideTree(engine::GameObject& object);
  std::vector<engine::Ref<engine::Component>> hidden_;
};

}  // namespace game
