#include "platform/sdl/PictureCache.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef SPA_HAVE_ZSTD
#include <zstd.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/DamageRegions.h"

namespace engine {

namespace {

// 3: a packed payload with its codec (2 held plain ARGB8888, 1 RGBA32; such files are misses
// and pruned).
constexpr char MAGIC[8] = {'S', 'P', 'A', 'P', 'I', 'C', '3', '\0'};
constexpr int MAX_SIDE = 16384;
#ifdef SPA_HAVE_ZSTD
// Level 1 packs the game's pictures to about a tenth; higher levels gain little and write
// several times slower (the first start writes every picture).
constexpr int ZSTD_LEVEL = 1;
#endif

enum Codec : uint32_t { PLAIN = 0, ZSTD = 1 };
enum Flags : uint32_t { OPACITY_KNOWN = 1, OPAQUE = 2 };

struct Header {
  char magic[8];
  int32_t width, height;
  uint32_t codec;
  // What the writer knew of the picture (OPACITY_KNOWN, OPAQUE); 0 in files written before it
  // kept them. Checked with the pixels (the hash's seed: 0 as before).
  uint32_t flags;
  uint64_t packedSize;
  // A hash of the bytes after the header: any changed byte is a miss (zstd's own checksum
  // misses a flip in bits that do not change the output; a picture that is cheap to check is
  // still a fault on disk worth rasterising again).
  uint64_t check;
};

bool sizeOk(int width, int height) {
  return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE;
}

// A killed writer's file older than this is removed whoever wrote it (a second instance of the
// game writes a picture in well under a second).
constexpr auto LEFTOVER_AGE = std::chrono::hours(1);

// What readFile found instead of a picture's file (atomic_file's faults, and two of its own).
enum EntryFault : int { TOO_SHORT = 100 };

}  // namespace

bool PictureCache::packs() {
#ifdef SPA_HAVE_ZSTD
  return true;
#else
  return false;
#endif
}

std::string PictureCache::encode(const void* pixels, int pitch, int width, int height) {
  if (!sizeOk(width, height) || !pixels) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  const size_t raw = row * static_cast<size_t>(height);
  // The rows end to end (a surface's pitch may pad them).
  std::string plain;
  const char* rows = static_cast<const char*>(pixels);
  if (static_cast<size_t>(pitch) != row) {
    plain.resize(raw);
    for (int y = 0; y < height; ++y)
      std::memcpy(plain.data() + row * static_cast<size_t>(y),
                  rows + static_cast<size_t>(pitch) * static_cast<size_t>(y), row);
    rows = plain.data();
  }
  Header header{};
  std::memcpy(header.magic, MAGIC, sizeof MAGIC);
  header.width = width;
  header.height = height;
  // Whether every pixel is opaque, told now so that a reader need not unpack it to know.
  bool opaque = true;
  for (size_t i = 0; i + 4 <= raw && opaque; i += 4) {
    uint32_t px = 0;
    std::memcpy(&px, rows + i, 4);
    opaque = (px & 0xFF000000u) == 0xFF000000u;  // FORMAT's alpha, in a pixel read as one word
  }
  header.flags = opaque ? OPACITY_KNOWN | OPAQUE : uint32_t(OPACITY_KNOWN);
  std::string out(sizeof header, '\0');
#ifdef SPA_HAVE_ZSTD
  header.codec = ZSTD;
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  if (!cctx) return {};
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, ZSTD_LEVEL);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setPledgedSrcSize(cctx, raw);
  // Packed in steps into a small buffer: the packed bytes are a fiftieth of the pixels or so,
  // and a buffer of the worst case (more than the pixels) on every rasterising worker at once
  // was the first start's peak of memory.
  std::string chunk(ZSTD_CStreamOutSize(), '\0');
  ZSTD_inBuffer in{rows, raw, 0};
  size_t left = 0;
  do {
    ZSTD_outBuffer part{chunk.data(), chunk.size(), 0};
    left = ZSTD_compressStream2(cctx, &part, &in, ZSTD_e_end);
    if (ZSTD_isError(left)) {
      ZSTD_freeCCtx(cctx);
      return {};
    }
    out.append(chunk.data(), part.pos);
  } while (left != 0);
  ZSTD_freeCCtx(cctx);
  const size_t packed = out.size() - sizeof header;
  header.packedSize = packed;
  header.check = hashBytes(out.data() + sizeof header, packed, header.flags);
#else
  header.codec = PLAIN;
  out.append(rows, raw);
  header.packedSize = raw;
  header.check = hashBytes(rows, raw, header.flags);
#endif
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

namespace {
// The header of a whole picture of width x height (0: any), its packed bytes checked; null when
// the bytes are not one.
const char* checkedPixels(const void* data, size_t size, int width, int height, Header& header) {
  if (!data || size < sizeof header) return nullptr;
  std::memcpy(&header, data, sizeof header);
  if (std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 || !sizeOk(header.width, header.height) ||
      (width && header.width != width) || (height && header.height != height) ||
      header.packedSize != size - sizeof header)
    return nullptr;
  const size_t raw = static_cast<size_t>(header.width) * 4 * static_cast<size_t>(header.height);
  const char* packed = static_cast<const char*>(data) + sizeof header;
  if (hashBytes(packed, header.packedSize, header.flags) != header.check) return nullptr;
  if (header.codec == PLAIN) {
    if (header.packedSize != raw) return nullptr;
  } else {
#ifdef SPA_HAVE_ZSTD
    // The frame must say it holds exactly these pixels before any are made.
    if (header.codec != ZSTD || ZSTD_getFrameContentSize(packed, header.packedSize) != raw) return nullptr;
#else
    return nullptr;
#endif
  }
  return packed;
}

// The checked picture's pixels into rows `pitch` bytes apart.
bool unpack(const Header& header, const char* packed, char* pixels, size_t pitch) {
  const size_t row = static_cast<size_t>(header.width) * 4;
  if (header.codec == PLAIN) {
    for (int y = 0; y < header.height; ++y)
      std::memcpy(pixels + pitch * static_cast<size_t>(y), packed + row * static_cast<size_t>(y), row);
    return true;
  }
#ifdef SPA_HAVE_ZSTD
  const size_t raw = row * static_cast<size_t>(header.height);
  if (pitch == row) {
    const size_t got = ZSTD_decompress(pixels, raw, packed, header.packedSize);
    return !ZSTD_isError(got) && got == raw;
  }
  std::string plain(raw, '\0');
  const size_t got = ZSTD_decompress(plain.data(), raw, packed, header.packedSize);
  if (ZSTD_isError(got) || got != raw) return false;
  for (int y = 0; y < header.height; ++y)
    std::memcpy(pixels + pitch * static_cast<size_t>(y), plain.data() + row * static_cast<size_t>(y), row);
  return true;
#else
  return false;
#endif
}
}  // namespace

bool PictureCache::opaque(const void* data, size_t size) {
  Header header{};
  const char* packed = checkedPixels(data, size, 0, 0, header);
  if (!packed) return false;
  if (header.flags & OPACITY_KNOWN) return (header.flags & OPAQUE) != 0;
  // A file from before the opacity was kept: told from its pixels.
  static constexpr uint32_t alpha = 0xFF000000u;  // FORMAT's alpha, in a pixel read as one word
  auto allOpaque = [](const char* pixels, size_t bytes) {
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
      uint32_t px = 0;
      std::memcpy(&px, pixels + i, 4);
      if ((px & alpha) != alpha) return false;
    }
    return true;
  };
  if (header.codec == PLAIN) return allOpaque(packed, header.packedSize);
#ifdef SPA_HAVE_ZSTD
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  if (!dctx) return false;
  std::string chunk(ZSTD_DStreamOutSize() & ~size_t(3), '\0');
  ZSTD_inBuffer in{packed, header.packedSize, 0};
  bool result = true;
  size_t left = 1;
  while (result && left != 0) {
    ZSTD_outBuffer out{chunk.data(), chunk.size(), 0};
    left = ZSTD_decompressStream(dctx, &out, &in);
    if (ZSTD_isError(left) || (out.pos == 0 && in.pos == in.size && left != 0)) {
      result = false;
      break;
    }
    result = allOpaque(chunk.data(), out.pos);  // whole pixels: the chunk's size is a multiple of 4
  }
  ZSTD_freeDCtx(dctx);
  return result;
#else
  return false;
#endif
}

SDL_Surface* PictureCache::decode(const void* data, size_t size, int width, int height) {
  Header header{};
  const char* packed = checkedPixels(data, size, width, height, header);
  if (!packed) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, FORMAT);
  if (!surface) return nullptr;
  if (!unpack(header, packed, static_cast<char*>(surface->pixels), static_cast<size_t>(surface->pitch))) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool PictureCache::decodeInto(const void* data, size_t size, int width, int height, void* pixels, int pitch) {
  Header header{};
  const char* packed = width > 0 && height > 0 && pixels && pitch >= width * 4
                           ? checkedPixels(data, size, width, height, header)
                           : nullptr;
  return packed && unpack(header, packed, static_cast<char*>(pixels), static_cast<size_t>(pitch));
}

PictureCache::PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) { removeLeftovers(); }

uint64_t PictureCache::hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::filesystem::path PictureCache::fileFor(const std::string& svgBytes, int width, int height) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.pic", static_cast<unsigned long long>(hash(svgBytes)),
                width, height);
  return folder_ / name;
}

void PictureCache::touched(const std::filesystem::path& file) const {
  std::lock_guard<std::mutex> lock(mutex_);
  used_.insert(file.filename().string());
}

int PictureCache::prune() const {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::error_code typeEc;
    if (p.extension() != ".pic" || !it->is_regular_file(typeEc) || it->is_symlink(typeEc))
      continue;  // not ours to remove
    std::lock_guard<std::mutex> lock(mutex_);
    if (!used_.count(p.filename().string())) stale.push_back(p);
  }
  int removed = 0;
  for (const std::filesystem::path& p : stale) removed += std::filesystem::remove(p, ec) ? 1 : 0;
  return removed;
}

int PictureCache::removeLeftovers() const {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t at = name.find(".pic.tmp");
    std::error_code typeEc;
    if (at == std::string::npos || !it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
    // "<picture>.pic.tmp<pid>-<n>": whether its writer may still be at work.
    const long pid = std::strtol(name.c_str() + at + 8, nullptr, 10);
    bool gone = pid <= 0 || pid == long(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    std::error_code timeEc;
    const auto written = std::filesystem::last_write_time(it->path(), timeEc);
    if (!timeEc && now - written > LEFTOVER_AGE) gone = true;
    if (gone) stale.push_back(it->path());
  }
  int removed = 0;
  for (const std::filesystem::path& p : stale) removed += std::filesystem::remove(p, ec) ? 1 : 0;
  if (removed > 0)
    Log::info("picture cache: removed " + std::to_string(removed) + " unfinished file(s) of an earlier run");
  return removed;
}

uint64_t PictureCache::maxFileSize(int width, int height) {
  // The largest picture closeTo the size asked, and zstd's worst case over its pixels (less than
  // a 128th more, and a frame's few bytes).
  const uint64_t w = uint64_t(std::max(width, 1)) + 1 + uint64_t(std::max(width, 1)) / 200;
  const uint64_t h = uint64_t(std::max(height, 1)) + 1 + uint64_t(std::max(height, 1)) / 200;
  const uint64_t raw = w * h * 4;
  return sizeof(Header) + raw + raw / 128 + (uint64_t(64) << 10);
}

void PictureCache::reportOnce(const std::string& key, const std::string& line) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!reported_.insert(key).second) return;
  }
  Log::warning(line);
}

void PictureCache::setAside(const std::filesystem::path& file, int fault, uint64_t size) const {
  using atomic_file::ReadFault;
  const std::string name = file.filename().string();
  std::error_code ec;
  switch (fault) {
    case int(ReadFault::TooLarge):
    case TOO_SHORT:
      // A regular file of ours under a picture's name that cannot be one: made again anyway.
      std::filesystem::remove(file, ec);
      reportOnce(name, "picture cache: removed " + name + " (" + std::to_string(size) +
                           " bytes, not a picture of its size)");
      return;
    case int(ReadFault::Directory):
      if (std::filesystem::remove(file, ec)) {  // only an empty one
        reportOnce(name, "picture cache: removed the empty folder " + name);
        return;
      }
      reportOnce(name, "picture cache: " + name +
                           " is a folder with things in it, not a picture; it is left as it is "
                           "and the picture is made at every start");
      return;
    case int(ReadFault::NotRegular): {
      struct stat st {};
      if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return;  // a miss; store() replaces the link
      reportOnce(name, "picture cache: " + name +
                           " is not a regular file (a pipe, a device or a link); it is left as "
                           "it is and the picture is made at every start");
      return;
    }
    default: return;  // missing (the usual miss), or unreadable this once
  }
}

bool PictureCache::readFile(const std::string& svgBytes, int width, int height, std::string& bytes,
                            std::filesystem::path& file) const {
  if (!sizeOk(width, height)) return false;
  file = fileFor(svgBytes, width, height);
  const atomic_file::ReadOutcome read = atomic_file::read(file, maxFileSize(width, height), bytes, false);
  if (!read) {
    setAside(file, int(read.fault), read.size);
    return false;
  }
  if (bytes.size() < sizeof(Header)) {
    setAside(file, TOO_SHORT, bytes.size());
    bytes.clear();
    return false;
  }
  touched(file);
  return true;
}

SDL_Surface* PictureCache::load(const std::string& svgBytes, int width, int height) const {
  std::string bytes;
  std::filesystem::path file;
  int madeW = 0, madeH = 0;
  if (!readFile(svgBytes, width, height, bytes, file) ||
      !pictureSize(bytes.data(), bytes.size(), madeW, madeH) || !closeTo(madeW, madeH, width, height))
    return nullptr;
  return decode(bytes.data(), bytes.size(), madeW, madeH);
}

bool PictureCache::pictureSize(const void* data, size_t size, int& width, int& height) {
  if (size < sizeof(Header)) return false;
  Header header{};
  std::memcpy(&header, data, sizeof header);
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return width > 0 && height > 0;
}

bool PictureCache::loadInto(const std::string& svgBytes, int width, int height, void* pixels,
                            int pitch) const {
  std::string bytes;
  std::filesystem::path file;
  return readFile(svgBytes, width, height, bytes, file) &&
         decodeInto(bytes.data(), bytes.size(), width, height, pixels, pitch);
}

bool PictureCache::closeTo(int madeW, int madeH, int width, int height) {
  // The rasteriser's rounding of the shape: within a pixel and a half per cent.
  auto near = [](int made, int asked) { return made >= 1 && std::abs(made - asked) <= 1 + asked / 200; };
  return near(madeW, width) && near(madeH, height);
}

bool PictureCache::has(const std::string& svgBytes, int width, int height) const {
  if (!sizeOk(width, height)) return false;
  const std::filesystem::path file = fileFor(svgBytes, width, height);
  // Only the header is read: opened as readFile opens (never blocking, never through a link),
  // and only a regular file of a size a picture can have.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) setAside(file, int(atomic_file::ReadFault::NotRegular), 0);
    if (errno == EISDIR) setAside(file, int(atomic_file::ReadFault::Directory), 0);
    return false;
  }
  struct stat st {};
  Header header{};
  const bool statted = ::fstat(fd, &st) == 0;
  const bool regular = statted && S_ISREG(st.st_mode);
  const uint64_t size = regular ? uint64_t(st.st_size) : 0;
  const bool fits = regular && size >= sizeof header && size <= maxFileSize(width, height);
  const bool read = fits && ::pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header);
  ::close(fd);
  if (statted && !fits) {
    setAside(file,
             S_ISDIR(st.st_mode)    ? int(atomic_file::ReadFault::Directory)
             : !regular             ? int(atomic_file::ReadFault::NotRegular)
             : size < sizeof header ? int(TOO_SHORT)
                                    : int(atomic_file::ReadFault::TooLarge),
             size);
    return false;
  }
  if (!read || std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 ||
      !closeTo(static_cast<int>(header.width), static_cast<int>(header.height), width, height) ||
      size != sizeof(Header) + header.packedSize)
    return false;
  touched(file);
  return true;
}

bool PictureCache::writing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !stopped_;
}

bool PictureCache::store(const std::string& svgBytes, SDL_Surface* surface, int askedWidth,
                         int askedHeight) const {
  if (!surface || surface->w < 1 || surface->h < 1) return false;
  if (askedWidth < 1 || askedHeight < 1) askedWidth = surface->w, askedHeight = surface->h;
  if (!closeTo(surface->w, surface->h, askedWidth, askedHeight)) return false;
  if (!writing()) return false;
  SDL_Surface* rgba =
      surface->format->format == FORMAT ? surface : SDL_ConvertSurfaceFormat(surface, FORMAT, 0);
  if (!rgba) return false;
  const std::string bytes = encode(rgba->pixels, rgba->pitch, rgba->w, rgba->h);
  if (rgba != surface) SDL_FreeSurface(rgba);
  if (bytes.empty()) return false;
  // Photos and settings come first: the cache stops short of filling the disk.
  const uint64_t free = atomic_file::freeBytes(folder_);
  if (free < floor_ || free - floor_ < bytes.size()) {
    bool first = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      first = !stopped_;
      stopped_ = true;
    }
    if (first)
      Log::warning("picture cache: " + std::to_string(free >> 20) +
                   " MiB free on its disk, under the floor of " + std::to_string(floor_ >> 20) +
                   " MiB: no more pictures are kept this run (they are made again "
                   "at the next start)");
    return false;
  }
  const std::filesystem::path file = fileFor(svgBytes, askedWidth, askedHeight);
  // Something under the picture's name that is not a file of ours is not written over.
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    setAside(
        file,
        int(S_ISDIR(st.st_mode) ? atomic_file::ReadFault::Directory : atomic_file::ReadFault::NotRegular), 0);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  AtomicWrite how;
  how.durable = false;  // a picture torn by a power cut is a checked miss, and made again
  how.writer = writer_;
  const WriteOutcome written = atomic_file::write(file, bytes, how);
  if (!written) {
    const bool full = written.error == ENOSPC || written.error == EDQUOT;
    bool first = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      first = reported_.insert("cannot write").second;
      if (full) stopped_ = true;
    }
    if (first)
      Log::warning("picture cache: " + written.fault +
                   (full ? "; no more pictures are kept this run"
                         : "; such pictures are made again at the next start"));
    return false;
  }
  touched(file);
  return true;
}

}  // namespace engine
