#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine::atomic_file {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> temporaryCounter{0};

WriteOutcome failed(int error, const std::string& what, const fs::path& file) {
  WriteOutcome out;
  out.error = error ? error : EIO;
  out.fault = what + " " + file.string() + ": " + std::strerror(out.error);
  return out;
}

// A fresh file at `path`, never through a link: a leftover of a killed writer (a regular file or
// a link under our temporary name) is removed first, anything else there is refused.
int createFresh(const fs::path& path, unsigned mode) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      errno = EEXIST;
      return -1;
    }
    ::unlink(path.c_str());
  }
  return -1;
}

// Every byte through the writer; false (errno set) when it stops short.
bool writeAll(int fd, std::string_view bytes, const WriteFunction& writer) {
  size_t done = 0;
  while (done < bytes.size()) {
    errno = 0;
    const ssize_t n = writer ? writer(fd, bytes.data() + done, bytes.size() - done)
                             : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0 || errno == 0) errno = ENOSPC;  // a write that takes nothing: the disk is full
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Whether the file holds exactly `bytes`, as read back.
bool holds(int fd, std::string_view bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (uint64_t(st.st_size) != bytes.size()) {
    errno = EIO;
    return false;
  }
  char chunk[1 << 16];
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::pread(fd, chunk, std::min(sizeof chunk, bytes.size() - at), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(chunk, bytes.data() + at, size_t(n)) != 0) {
      errno = n < 0 ? errno : EIO;
      return false;
    }
    at += size_t(n);
  }
  return true;
}

}  // namespace

fs::path temporaryFor(const fs::path& file) {
  fs::path temporary = file;
  temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
  return temporary;
}

bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

WriteOutcome writeChecked(const fs::path& temporary, std::string_view bytes, const AtomicWrite& how) {
  const int fd = createFresh(temporary, how.mode);
  if (fd < 0) return failed(errno, "cannot make", temporary);
  int error = 0;
  const char* stage = nullptr;
  if (!writeAll(fd, bytes, how.writer))
    error = errno, stage = "cannot write";
  else if (how.durable && ::fsync(fd) != 0)
    error = errno, stage = "cannot flush";
  else if (!holds(fd, bytes))
    error = errno, stage = "wrote other bytes than meant to";
  if (::close(fd) != 0 && !stage) error = errno, stage = "cannot write";
  if (stage) {
    ::unlink(temporary.c_str());
    return failed(error, stage, temporary);
  }
  WriteOutcome out;
  out.ok = true;
  return out;
}

WriteOutcome write(const fs::path& file, std::string_view bytes, const AtomicWrite& how) {
  const fs::path temporary = how.temporary.empty() ? temporaryFor(file) : how.temporary;
  WriteOutcome out = writeChecked(temporary, bytes, how);
  if (!out) return out;
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed(error, "cannot replace", file);
  }
  if (how.durable) syncFolder(file.parent_path());
  return out;
}

ReadOutcome read(const fs::path& file, uint64_t maxBytes, std::string& bytes, bool followLinks) {
  bytes.clear();
  ReadOutcome out;
  // Non-blocking: opening a named pipe with nobody at its other end returns at once.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    out.error = errno;
    out.fault = errno == ENOENT || errno == ENOTDIR ? ReadFault::Missing
                : errno == ELOOP                    ? ReadFault::NotRegular
                : errno == EISDIR                   ? ReadFault::Directory
                                                    : ReadFault::Unreadable;
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = errno;
    out.fault = ReadFault::Unreadable;
  } else if (S_ISDIR(st.st_mode)) {
    out.fault = ReadFault::Directory;
  } else if (!S_ISREG(st.st_mode)) {
    out.fault = ReadFault::NotRegular;
  } else if ((out.size = uint64_t(st.st_size)) > maxBytes) {
    out.fault = ReadFault::TooLarge;
  } else {
    bytes.resize(size_t(out.size));
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // cut short while being read (or a read error): not the file fstat saw
        out.error = n < 0 ? errno : 0;
        out.fault = ReadFault::Unreadable;
        break;
      }
      at += size_t(n);
    }
    // A file that grew while being read is not the one fstat saw either.
    char more = 0;
    if (out.fault == ReadFault::None && ::read(fd, &more, 1) > 0) out.fault = ReadFault::Unreadable;
  }
  ::close(fd);
  if (out.fault != ReadFault::None) bytes.clear();
  return out;
}

uint64_t freeBytes(const fs::path& folder) {
  fs::path at = folder.empty() ? fs::path(".") : folder;
  std::error_code ec;
  // The folder may not be made yet: its nearest existing ancestor is on the same disk.
  while (!fs::exists(at, ec) && at.has_parent_path() && at.parent_path() != at) at = at.parent_path();
  struct statvfs vfs {};
  if (::statvfs(at.c_str(), &vfs) != 0) return std::numeric_limits<uint64_t>::max();
  return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
}

}  // namespace engine::atomic_file
