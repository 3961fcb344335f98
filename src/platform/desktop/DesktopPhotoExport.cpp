#include "platform/desktop/DesktopPhotoExport.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/base/Log.h"
#include "platform/Platform.h"

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

// Moves `from` to `to` only if `to` does not exist. 0, or the errno (EEXIST: the name is taken).
int moveIfFree(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace move: a hard link fails just as surely on a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

fs::path DesktopPhotoExport::picturesFolder() {
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && xdg[0] == '/') return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home) / "Pictures";
  return {};
}

std::string DesktopPhotoExport::numberedName(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t dot = name.rfind('.');
  const std::string suffix = " (" + std::to_string(n) + ")";
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

bool DesktopPhotoExport::plainFileName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool DesktopPhotoExport::exportPhoto(const fs::path& photo, const std::string& name) {
  if (!plainFileName(name)) {
    Log::warning("photo: not saved: not a plain file name: " + name);
    return false;
  }
  // The game's own photo, but read as any file from outside: a regular file of a photo's size
  // only (a pipe put in its place never blocks the game).
  std::string bytes;
  if (!atomic_file::read(photo, MAX_PHOTO_BYTES, bytes) || bytes.empty()) {
    Log::warning("photo: not saved: cannot read " + photo.string());
    return false;
  }
  const fs::path folder = folder_.empty() ? picturesFolder() : folder_;
  if (folder.empty()) {
    Log::warning("photo: not saved: no Pictures folder (neither XDG_PICTURES_DIR nor HOME is set)");
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Written whole beside the copy, flushed and read back before it takes a name: a full disk
  // leaves nothing in the user's folder.
  const std::string temp = atomic_file::temporaryFor(folder / ("." + name)).string();
  AtomicWrite how;
  how.writer = writer_;
  const WriteOutcome written = atomic_file::writeChecked(temp, bytes, how);
  if (!written) {
    Log::warning("photo: not saved: " + written.fault);
    return false;
  }
  for (int n = 1; n <= MAX_TRIES; ++n) {
    const fs::path target = folder / numberedName(name, n);
    const int fault = moveIfFree(temp, target);
    if (fault == EEXIST) continue;
    if (fault != 0) break;
    atomic_file::syncFolder(folder);
    Log::info("photo: saved to " + target.string());
    return true;
  }
  ::unlink(temp.c_str());
  Log::warning("photo: not saved: no free name for " + name + " in " + folder.string());
  return false;
}

std::unique_ptr<PhotoExport> makeSystemPhotoExport(const fs::path& folder) {
  return std::make_unique<DesktopPhotoExport>(folder);
}

}  // namespace engine::platform
