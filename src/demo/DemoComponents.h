#pragma once

namespace app {

// Registers the demo scene's component types (idempotent). Before any layout is read.
void registerDemoComponents();

}  // namespace app
