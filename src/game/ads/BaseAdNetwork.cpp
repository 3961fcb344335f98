/*
 * Binds the name "configuration" to the field that adapters inherit and read.
 */
#include "game/ads/BaseAdNetwork.h"

#include "engine/scene/Registry.h"

namespace game {

void BaseAdNetwork::describe(engine::Describe<BaseAdNetwork>& d) {
  d.field("configuration", &BaseAdNetwork::configuration);
}

}  // namespace game
