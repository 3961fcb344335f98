#pragma once

namespace game {

// The treatment screens' component types.
void registerTreatmentsComponents();

}  // namespace game
