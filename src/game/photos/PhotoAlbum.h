#pragma once
// The photos the child took in this run, oldest first, and where each one is saved: the
// screenshot folder of the build settings, as "Photo" + number + ".png". Numbers go on from the
// highest already in the folder, so a photo of an earlier run is never overwritten.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class ScreenCapture;
}

namespace game {

class PhotoAlbum {
 public:
  struct Photo {
    std::filesystem::path file;
    std::string spritePath;  // "Photos/Photo" + number, the picture registered for drawing
  };

  // The file for the next photo in `folder` (which need not exist yet), recorded in the album.
  static const Photo& add(const std::filesystem::path& folder);
  static const std::vector<Photo>& photos();
  // A new run's empty album (and numbering looked up again).
  static void clear();
  // A photo's size in pixels from its PNG header ({0, 0} when the file is not a readable PNG
  // yet): photos taken at other screen shapes than 16:9 keep their own shape in the album.
  static std::pair<int, int> pixelSize(const std::filesystem::path& file);
  // Takes out the photos whose capture failed (a full disk): the album never shows a frame
  // without a photo in it. Their numbers are not given again.
  static void forgetFailed(const engine::ScreenCapture& capture);

 private:
  static std::vector<Photo>& store();
};

}  // namespace game
