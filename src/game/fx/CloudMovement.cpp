#include "game/fx/CloudMovement.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace game {

void CloudMovement::describe(engine::Describe<CloudMovement>&) {}

void CloudMovement::update() {
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  t.setPosition({p.x - STEP, p.y, 0});  // flattened onto z 0 from the first frame
}

}  // namespace game
