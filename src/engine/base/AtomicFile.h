#pragma once
// Whole files, or none: a file is written under a temporary name beside it, every byte handed
// to the system and checked (the size on disk and the bytes read back are the bytes meant: a
// full disk may take part of a write and say nothing), optionally made durable (fsync of the
// file and of its folder), and only then renamed over the old one. Any failure removes the
// temporary file and leaves the old file as it was.
//
// And the other way: a file read only if it is a regular file below a cap, opened so that a
// named pipe never blocks and checked before a byte is read (a directory or a huge sparse file
// is refused, not read into memory).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// How bytes reach a file: ::write by default; tests put a writer here that fails after N bytes
// (a full disk) or takes fewer bytes than it says.
using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

struct AtomicWrite {
  // Where the bytes go first; empty: "<file>.tmp<pid>-<n>". Made afresh (an entry of that name,
  // a link included, is refused rather than written through).
  std::filesystem::path temporary;
  // fsync of the file and of the folder before and after the rename: a photo lasts a power cut.
  // Off for files that are checked when read and cheap to make again (the picture cache).
  bool durable = true;
  WriteFunction writer;  // empty: ::write
  unsigned mode = 0644;  // before the umask
};

struct WriteOutcome {
  bool ok = false;
  int error = 0;      // errno of the failure (ENOSPC: the disk is full); 0 when ok
  std::string fault;  // "cannot write /x/y.png.part: No space left on device"; empty when ok
  explicit operator bool() const { return ok; }
};

namespace atomic_file {

WriteOutcome write(const std::filesystem::path& file, std::string_view bytes, const AtomicWrite& how = {});
// Only the first half: the bytes into `temporary` (made afresh), checked, and durable if asked;
// the caller moves it into place (a copy for the user never replaces a file of theirs) or
// removes it. On a failure nothing is left at `temporary`.
WriteOutcome writeChecked(const std::filesystem::path& temporary, std::string_view bytes,
                          const AtomicWrite& how = {});
// fsync of a folder, so that a rename in it lasts a power cut (false where the system refuses).
bool syncFolder(const std::filesystem::path& folder);
// "<file>.tmp<pid>-<n>", a name no other writer of this process or another uses at once.
std::filesystem::path temporaryFor(const std::filesystem::path& file);

enum class ReadFault { None, Missing, NotRegular, Directory, TooLarge, Unreadable };
struct ReadOutcome {
  ReadFault fault = ReadFault::None;
  int error = 0;      // errno where one applies
  uint64_t size = 0;  // the file's size when it was looked at (also when TooLarge)
  explicit operator bool() const { return fault == ReadFault::None; }
};

// The whole of a regular file of at most maxBytes into `bytes` (cleared on any fault). A named
// pipe, a socket or a device is NotRegular, a link is followed only if followLinks.
ReadOutcome read(const std::filesystem::path& file, uint64_t maxBytes, std::string& bytes,
                 bool followLinks = true);

// Bytes free to an unprivileged writer on the file system of `folder` (its nearest existing
// ancestor); UINT64_MAX when the system cannot tell.
uint64_t freeBytes(const std::filesystem::path& folder);

}  // namespace atomic_file
}  // namespace engine
