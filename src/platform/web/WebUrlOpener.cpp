// Links in the browser open in a new tab that cannot reach back into the game's page
// (noopener, noreferrer). Only the link service calls this, after its checks and the gate.

#include <string>

#include "platform/Platform.h"

// In the page (src/platform/web/site/library.js).
extern "C" int spa_open_tab(const char* url);

namespace engine::platform {

namespace {

class WebUrlOpener : public UrlOpener {
 public:
  bool openUrl(std::string_view url) override {
    const std::string text(url);
    return spa_open_tab(text.c_str()) != 0;
  }
};

}  // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<WebUrlOpener>(); }

}  // namespace engine::platform
