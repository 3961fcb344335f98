#pragma once
// Puts the stored hat, glasses and beard style on the character when the screen is built, and
// takes each off while a treatment step needs the place it covers (the hat for the face mask,
// the glasses for the tweezers): the step names are layout data, one list per item. An item
// changed on the screen (the wardrobe) is shown as it is.
//
// Each item is hung on the character's head where assets/worn.json says for her (written by
// tools/art/make_characters.py: a hat's brim on her hair, a moustache above the lips), and shrinks
// about that point, every frame, as far as it must to stay inside the view and clear of the
// objects in keepClearOf (the progress bar, the tray): nothing worn is cut at any screen shape.

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
class World;
}  // namespace engine

namespace game {

class WornOutfit : public engine::Component {
 public:
  engine::Image* hat = nullptr;
  engine::Image* glasses = nullptr;
  engine::Image* beardStyle = nullptr;
  // Treatment steps (the steps of the treatment screen around it) during which the item is off.
  std::vector<std::string> hatOffFor;
  std::vector<std::string> glassesOffFor;
  std::vector<std::string> beardOffFor;
  // What a worn item must not overlap on this screen.
  std::vector<engine::GameObject*> keepClearOf;

  static void describe(engine::Describe<WornOutfit>& d);
  // The character's own copy of a worn beard ("BeardStyle/beardstyle_2" is "Character3/beardstyle_2"
  // for Character3, drawn in colours that show on her skin), else `picture` itself.
  static std::string characterBeard(engine::World& world, int character, const std::string& picture);
  // Hangs every screen's worn items on `character`'s head, after the choice changed.
  static void placeEverywhere(engine::World& world, int character);
  // An object's picture rectangle in world units (its size about its position, through every
  // parent's scale): min and max corners.
  static void worldBox(const engine::GameObject& object, engine::Vec2& min, engine::Vec2& max);

 protected:
  void start() override;
  void update() override;

 private:
  struct Seat {
    engine::Vec2 anchor;       // in the character's units
    engine::Vec2 pivotOffset;  // the hung point from the picture's centre, at full size
    engine::Vec2 size;
    bool known = false;
  };
  void place(int character);
  void fit(engine::Image* item, const Seat& seat);
  Seat hatSeat_, glassesSeat_, beardSeat_, moustacheSeat_;
  std::vector<int> moustaches_;
};

}  // namespace game
