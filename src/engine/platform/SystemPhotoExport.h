#pragma once
// The platform's own way of handing a photo to the device's user (the Pictures folder on a
// desktop, the share sheet or a download in a browser). The build picks the file that defines it.

#include <filesystem>
#include <memory>

#include "engine/base/Services.h"

namespace engine::platform {

// `folder`: where a desktop puts the photos instead of the user's Pictures folder (tests, a
// kiosk); a browser has no folder to choose and ignores it.
std::unique_ptr<PhotoExport> makeSystemPhotoExport(const std::filesystem::path& folder = {});

}  // namespace engine::platform
