/*
 * Adds the four treatment screens to the engine's global component registry, each under its own
 * class name.
 */
#include "game/treatments/TreatmentsComponents.h"

#include "engine/scene/Registry.h"
#include "game/treatments/BodySpaView.h"
#include "game/treatments/FaceSpaView.h"
#include "game/treatments/FaceTreatmentView.h"
#include "game/treatments/LegSpaView.h"

namespace game {

void registerTreatmentsComponents() {
  // The name is a plain string, so renaming a class does not change it.
  engine::Registry::global().add<FaceTreatmentView>("FaceTreatmentView");
  engine::Registry::global().add<BodySpaView>("BodySpaView");
  engine::Registry::global().add<FaceSpaView>("FaceSpaView");
  engine::Registry::global().add<LegSpaView>("LegSpaView");
}

}  // namespace game
