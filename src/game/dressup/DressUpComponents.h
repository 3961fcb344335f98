#pragma once

namespace game {

// The dress-up catalogue's components: the grid popup.
void registerDressUpComponents();

}  // namespace game
