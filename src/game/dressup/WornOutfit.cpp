#include "game/dressup/WornOutfit.h"

#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/core/GameManager.h"
#include "game/dressup/Outfit.h"

namespace game {

void WornOutfit::describe(engine::Describe<WornOutfit>& d) {
  d.field("hat", &WornOutfit::hat);
  d.field("glasses", &WornOutfit::glasses);
  d.field("beardStyle", &WornOutfit::beardStyle);
  d.field("hatOffFor", &WornOutfit::hatOffFor);
  d.field("glassesOffFor", &WornOutfit::glassesOffFor);
  d.field("beardOffFor", &WornOutfit::beardOffFor);
}

std::string WornOutfit::characterBeard(engine::World& world, int character, const std::string& picture) {
  const size_t slash = picture.find('/');
  if (slash == std::string::npos) return picture;
  const std::string own = "Character" + std::to_string(character) + "/" + picture.substr(slash + 1);
  return world.resources().hasSprite(own) ? own : picture;
}

void WornOutfit::start() {
  const Outfit outfit = Outfit::load(world());
  auto wear = [this](engine::Image* image, const std::string& picture) {
    if (!image) return;
    image->sprite = picture.empty() ? nullptr : world().resources().sprite(picture);
    image->gameObject().setActive(image->sprite != nullptr);
  };
  wear(hat, Outfit::hatPicture(outfit.hat));
  wear(glasses, Outfit::glassesPicture(outfit.glasses));
  // A beard is drawn per character in colours that show on her skin ("Character3/beardstyle_2"),
  // else the catalogue's own.
  wear(beardStyle, characterBeard(world(), outfit.character, Outfit::beardPicture(outfit.beardStyle)));
  update();
}

void WornOutfit::update() {
  GameManager* game = GameManager::instance();
  const std::string* mode = game && game->selectedTreatmentMode ? &*game->selectedTreatmentMode : nullptr;
  auto follow = [mode](engine::Image* image, const std::vector<std::string>& offFor) {
    if (!image) return;
    const bool off = mode && std::find(offFor.begin(), offFor.end(), *mode) != offFor.end();
    image->gameObject().setActive(image->sprite != nullptr && !off);
  };
  follow(hat, hatOffFor);
  follow(glasses, glassesOffFor);
  follow(beardStyle, beardOffFor);
}

}  // namespace game
