// Links on a phone go to the system's own handler (a browser, the store app): SDL_OpenURL,
// which sends an ACTION_VIEW intent. Only the link service calls this, after its checks and
// the gate.

#include "platform/Platform.h"
#include "platform/sdl/SdlServices.h"

namespace engine::platform {

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<SdlUrlOpener>(); }

}  // namespace engine::platform
