/*
 * Swaps the sprite of the neighbouring Image for the chosen character's copy. A new screen's
 * picture reads the stored choice as it wakes, and showEverywhere re-dresses the pictures already
 * built when GridPopup changes that choice.
 */
#include "game/dressup/CharacterLook.h"

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/dressup/Outfit.h"

namespace game {

void CharacterLook::describe(engine::Describe<CharacterLook>& d) { d.field("part", &CharacterLook::part); }

void CharacterLook::awake() { show(Outfit::load(world()).character); }

void CharacterLook::show(int character) {
  engine::Image* image = gameObject().getComponent<engine::Image>();
  if (!image) {
    engine::Log::error(gameObject().path() + ": CharacterLook: no Image to dress");
    return;
  }
  // The layout's sprite is saved before the first swap; otherwise going from character 4 back to 1
  // would leave 4's picture. The separate flag lets a null layout sprite count as saved too.
  if (!remembered_) {
    layoutSprite_ = image->sprite;
    remembered_ = true;
  }
  const std::string own = Outfit::characterPicture(world(), character, part);
  image->sprite = own.empty() ? layoutSprite_ : world().resources().sprite(own);
}

void CharacterLook::showEverywhere(engine::World& world, int character) {
  world.forEachInTreeOrder(
      [character](engine::GameObject& o) {
        for (CharacterLook* look : o.getComponents<CharacterLook>()) look->show(character);
      },
      false);
}

}  // namespace game
