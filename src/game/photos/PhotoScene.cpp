#include "game/photos/PhotoScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace game {

bool leftOutOfPhotos(const engine::GameObject& o) { return o.getComponent<LeftOutOfPhotos>() != nullptr; }

void PhotoScene::hide(engine::World& world) {
  restore();
  for (engine::GameObject* root : world.roots()) hideTree(*root);
}

void PhotoScene::hideTree(engine::GameObject& object) {
  if (!object.activeSelf()) return;  // not drawn anyway
  if (!leftOutOfPhotos(object)) {
    for (engine::GameObject* child : object.children()) hideTree(*child);
    return;
  }
  // The whole subtree: what draws in it is switched off.
  std::vector<engine::GameObject*> stack{&object};
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& owned : o->components()) {
      engine::Component* c = owned.get();
      // Particle systems stay: switching one off clears it (a tool's are still by then anyway).
      const bool draws = dynamic_cast<engine::Image*>(c) || dynamic_cast<engine::Text*>(c);
      if (!draws || !c->enabled()) continue;
      c->setEnabled(false);
      hidden_.push_back(c->ref());
    }
    for (engine::GameObject* child : o->children()) stack.push_back(child);
  }
}

void PhotoScene::restore() {
  for (const auto& c : hidden_)
    if (engine::Component* component = c.get()) component->setEnabled(true);
  hidden_.clear();
}

}  // namespace game
