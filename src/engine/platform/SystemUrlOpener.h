#pragma once
// The platform's own way of opening a link (the desktop's opener program, SDL's on a phone,
// a new tab in the browser). The build picks the file that defines it.

#include <memory>

#include "engine/base/Services.h"

namespace engine::platform {

std::unique_ptr<UrlOpener> makeSystemUrlOpener();

}  // namespace engine::platform
