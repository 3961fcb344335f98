/*
 * Builds the layout held in the piece field under the owning object on awake; without a valid
 * piece it logs an error and built() stays null.
 */
#include "engine/scene/LayoutPiece.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

void LayoutPiece::describe(Describe<LayoutPiece>& d) { d.field("piece", &LayoutPiece::piece); }

void LayoutPiece::awake() {
  if (!piece.valid()) {
    Log::error(gameObject().path() + ": LayoutPiece: no piece to build");
    return;
  }
  built_ = world().instantiate(*piece.layout, &gameObject());
}

}  // namespace engine
