#include "game/treatments/TreatmentsComponents.h"

#include "engine/scene/Registry.h"
#include "game/treatments/FaceSpaView.h"
#include "game/treatments/FaceTreatmentView.h"

namespace game {

void registerTreatmentsComponents() {
  engine::Registry::global().add<FaceTreatmentView>("FaceTreatmentView");
  engine::Registry::global().add<FaceSpaView>("FaceSpaView");
}

}  // namespace game
