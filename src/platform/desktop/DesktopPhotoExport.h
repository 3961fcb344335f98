#pragma once
// A desktop's copy of a photo: into the user's Pictures folder (XDG_PICTURES_DIR, else
// ~/Pictures), under the name asked for or, when a file of that name is there already,
// "Name (2).png", "Name (3).png" ...: nothing of the user's is ever overwritten, not even by a
// file that appears meanwhile. Written whole to a temporary file in the same folder, flushed and
// read back, and moved into place only if the name is still free, so a half-written photo (a
// full disk) never shows.

#include <filesystem>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/Services.h"

namespace engine::platform {

class DesktopPhotoExport : public PhotoExport {
 public:
  // Empty: the user's Pictures folder, looked up at every export.
  explicit DesktopPhotoExport(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

  bool exportPhoto(const std::filesystem::path& photo, const std::string& name) override;

  // XDG_PICTURES_DIR when it is an absolute path, else $HOME/Pictures; empty without either.
  static std::filesystem::path picturesFolder();
  // The name with " (n)" before its extension, for n >= 2; the name itself for n = 1.
  static std::string numberedName(const std::string& name, int n);
  // Names that would leave the folder or hide the file are refused.
  static bool plainFileName(const std::string& name);

  static constexpr int MAX_TRIES = 1000;
  static constexpr uint64_t MAX_PHOTO_BYTES = uint64_t(256) << 20;

  // How the copy's bytes reach the disk (tests: a disk that fills up); empty: ::write.
  void setWriter(WriteFunction writer) { writer_ = std::move(writer); }

 private:
  std::filesystem::path folder_;
  WriteFunction writer_;
};

}  // namespace engine::platform
