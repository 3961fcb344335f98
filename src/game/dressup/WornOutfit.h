#pragma once
// Puts the stored hat, glasses and beard style on the character when the screen is built, and
// takes each off while a treatment step needs the place it covers (the hat for the face mask,
// the glasses for the tweezers): the step names are layout data, one list per item. An item
// changed on the screen (the wardrobe) is shown as it is.

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class Image;
class World;
}  // namespace engine

namespace game {

class WornOutfit : public engine::Component {
 public:
  engine::Image* hat = nullptr;
  engine::Image* glasses = nullptr;
  engine::Image* beardStyle = nullptr;
  // Treatment steps (selectedTreatmentMode values) during which the item is off.
  std::vector<std::string> hatOffFor;
  std::vector<std::string> glassesOffFor;
  std::vector<std::string> beardOffFor;

  static void describe(engine::Describe<WornOutfit>& d);
  // The character's own copy of a worn beard ("BeardStyle/beardstyle_2" is "Character3/beardstyle_2"
  // for Character3, drawn in colours that show on her skin), else `picture` itself.
  static std::string characterBeard(engine::World& world, int character, const std::string& picture);

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
