/*
 * Climbs from its own object to the topmost parent, looks up the wearer by path from there and
 * moves the object under it, once, on awake.
 */
#include "game/dressup/WornItems.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace game {

void WornItems::describe(engine::Describe<WornItems>& d) { d.field("wearer", &WornItems::wearer); }

void WornItems::awake() {
  engine::GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  engine::GameObject* character = wearer.empty() ? nullptr : root->find(wearer);
  // In these cases the object keeps its parent.
  if (!character || character == &gameObject()) {
    engine::Log::error(gameObject().path() + ": WornItems: no character at \"" + wearer + "\" in " +
                       root->name());
    return;
  }
  gameObject().setParent(character, false);
}

}  // namespace game
