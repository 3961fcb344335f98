#pragma once
// Shows the chosen character on a picture of her: put next to an Image that shows her skin or
// hair ("Character/Face", "LegSpa/Leg", ...), with `part` the picture's file name ("Face",
// "Leg"). When the screen is built, the image takes the chosen character's own copy of the
// picture (see Outfit), so that every treatment screen shows her without a layout of its own.

#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class Image;
struct Sprite;
class World;
}  // namespace engine

namespace game {

class CharacterLook : public engine::Component {
 public:
  std::string part;  // e.g. "Face"

  // Dresses this picture as `character` (her copy, else the layout's own picture).
  void show(int character);
  // Every picture of the world's screens, after the choice changed.
  static void showEverywhere(engine::World& world, int character);

  static void describe(engine::Describe<CharacterLook>& d);

 protected:
  void awake() override;

 private:
  const engine::Sprite* layoutSprite_ = nullptr;  // the picture the layout gave, Character1's own
  bool remembered_ = false;
};

}  // namespace game
