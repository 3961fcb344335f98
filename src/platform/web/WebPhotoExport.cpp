// A photo out of the browser's store onto the device: the page offers it to the share sheet
// where the browser has one that takes files, else downloads it. The page does that after
// this returns (the share sheet answers later), so true means "handed to the page".

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "platform/Platform.h"

// In the page (src/platform/web/site/library.js).
extern "C" int spa_share_photo(const unsigned char* bytes, int size, const char* name);

namespace engine::platform {

namespace {

class WebPhotoExport : public PhotoExport {
 public:
  bool exportPhoto(const std::filesystem::path& photo, const std::string& name) override {
    std::ifstream in(photo, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.empty()) {
      Log::warning("photo: not shared: cannot read " + photo.string());
      return false;
    }
    if (spa_share_photo(bytes.data(), int(bytes.size()), name.c_str()) == 0) {
      Log::warning("photo: not shared: the page could not take it");
      return false;
    }
    Log::info("photo: handed to the page as " + name);
    return true;
  }
};

}  // namespace

std::unique_ptr<PhotoExport> makeSystemPhotoExport(const std::filesystem::path&) {
  return std::make_unique<WebPhotoExport>();
}

}  // namespace engine::platform
