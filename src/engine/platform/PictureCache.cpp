/*
 * Keeps rasterised SVG pictures on disk as checked, optionally zstd-packed pixels, so that a later
 * start can read them instead of rasterising again. store() turns a surface into bytes with
 * encode() and puts them in a file named by the SVG's hash and the asked size; load() finds that
 * file and hands its bytes to decode(), while has() looks at the header alone. A success in any of
 * the three notes the file name in a set guarded by a mutex, and prune() deletes the .pic files
 * not in that set, so it must run after the pictures still wanted have been asked for. Faults come
 * back as null, false or an empty string, which callers treat as a miss.
 */
#include "engine/platform/PictureCache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

#ifdef SPA_HAVE_ZSTD
#include <zstd.h>
#endif

#include "engine/render/DamageRegions.h"

namespace engine {

namespace {

// 3: a packed payload with its codec (2 held plain ARGB8888, 1 RGBA32; such files are misses
// and pruned).
constexpr char MAGIC[8] = {'S', 'P', 'A', 'P', 'I', 'C', '3', '\0'};
// Bounds the size arithmetic too: the largest picture is 16384 * 16384 * 4 = 2^30 bytes, which
// fits size_t even at 32 bits.
constexpr int MAX_SIDE = 16384;
#ifdef SPA_HAVE_ZSTD
// Level 1 packs the game's pictures to about a tenth; higher levels gain little and write
// several times slower (the first start writes every picture).
constexpr int ZSTD_LEVEL = 1;
#endif

// These values are written into files, so renumbering them needs a new MAGIC.
enum Codec : uint32_t { PLAIN = 0, ZSTD = 1 };

// Copied to and from disk as raw memory, in the machine's own byte order. The fields add up to 40
// bytes with no padding between them; a change of layout needs a new MAGIC, or old files would be
// read with the wrong fields.
struct Header {
  char magic[8];
  int32_t width, height;
  uint32_t codec;
  uint32_t unused;
  uint64_t packedSize;
  // A hash of the bytes after the header: any changed byte is a miss (zstd's own checksum
  // misses a flip in bits that do not change the output; a picture that is cheap to check is
  // still a fault on disk worth rasterising again).
  uint64_t check;
};

// Tells apart the temporary files of threads in one process that store at the same time; the
// process id does so between processes.
std::atomic<uint64_t> temporaryCounter{0};

bool sizeOk(int width, int height) { return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE; }

// False for a file shorter than the header as well as for a foreign or older magic. Sizes and
// codec are left for the caller to check.
bool readHeader(std::ifstream& in, Header& header) {
  return in.read(reinterpret_cast<char*>(&header), sizeof header) && std::memcmp(header.magic, MAGIC, sizeof MAGIC) == 0;
}

}  // namespace

bool PictureCache::packs() {
#ifdef SPA_HAVE_ZSTD
  return true;
#else
  return false;
#endif
}

// Returns the header followed by the payload, or an empty string on failure. Pixels must be four
// bytes each; pitch is the distance in bytes between the starts of two rows.
std::string PictureCache::encode(const void* pixels, int pitch, int width, int height) {
  if (!sizeOk(width, height) || !pixels) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  const size_t raw = row * static_cast<size_t>(height);
  // The rows end to end (a surface's pitch may pad them).
  std::string plain;
  const char* rows = static_cast<const char*>(pixels);
  // Rows already end to end are packed straight from the caller's memory, which saves a copy of
  // the whole picture.
  if (static_cast<size_t>(pitch) != row) {
    plain.resize(raw);
    for (int y = 0; y < height; ++y)
      std::memcpy(plain.data() + row * static_cast<size_t>(y), rows + static_cast<size_t>(pitch) * static_cast<size_t>(y), row);
    rows = plain.data();
  }
  Header header{};
  std::memcpy(header.magic, MAGIC, sizeof MAGIC);
  header.width = width;
  header.height = height;
  // Room for the header comes first, but it is filled in last: packedSize and check are known once
  // the payload is made.
  std::string out(sizeof header, '\0');
#ifdef SPA_HAVE_ZSTD
  header.codec = ZSTD;
  // With ZSTD_compressBound bytes of room, packing cannot fail for lack of space; the excess is
  // cut off afterwards.
  out.resize(sizeof header + ZSTD_compressBound(raw));
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  if (!cctx) return {};
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, ZSTD_LEVEL);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  const size_t packed = ZSTD_compress2(cctx, out.data() + sizeof header, out.size() - sizeof header, rows, raw);
  ZSTD_freeCCtx(cctx);
  if (ZSTD_isError(packed)) return {};
  out.resize(sizeof header + packed);
  header.packedSize = packed;
  header.check = hashBytes(out.data() + sizeof header, packed);
#else
  header.codec = PLAIN;
  out.append(rows, raw);
  header.packedSize = raw;
  header.check = hashBytes(rows, raw);
#endif
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

// A width or height of 0 accepts whatever the header says; otherwise it must match exactly. The
// caller owns the returned surface and frees it.
SDL_Surface* PictureCache::decode(const void* data, size_t size, int width, int height) {
  Header header{};
  if (!data || size < sizeof header) return nullptr;
  std::memcpy(&header, data, sizeof header);
  // The size limits are checked before the header's numbers are multiplied or used to allocate,
  // and packedSize must account for every byte after the header, so a truncated file stops here.
  if (std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 || !sizeOk(header.width, header.height) ||
      (width && header.width != width) || (height && header.height != height) ||
      header.packedSize != size - sizeof header)
    return nullptr;
  const size_t row = static_cast<size_t>(header.width) * 4;
  const size_t raw = row * static_cast<size_t>(header.height);
  const char* packed = static_cast<const char*>(data) + sizeof header;
  if (hashBytes(packed, header.packedSize) != header.check) return nullptr;
  if (header.codec == PLAIN) {
    // The row copies below read exactly raw bytes, so a plain payload of another length would be
    // overrun or left partly unread.
    if (header.packedSize != raw) return nullptr;
  } else {
#ifdef SPA_HAVE_ZSTD
    // The frame must say it holds exactly these pixels before any are made.
    if (header.codec != ZSTD || ZSTD_getFrameContentSize(packed, header.packedSize) != raw) return nullptr;
#else
    return nullptr;
#endif
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, FORMAT);
  if (!surface) return nullptr;
  auto* pixels = static_cast<char*>(surface->pixels);
  const size_t pitch = static_cast<size_t>(surface->pitch);
  bool ok = true;
  if (header.codec == PLAIN) {
    for (int y = 0; y < header.height; ++y) std::memcpy(pixels + pitch * static_cast<size_t>(y), packed + row * static_cast<size_t>(y), row);
  } else {
#ifdef SPA_HAVE_ZSTD
    // Without row padding zstd unpacks directly into the surface; otherwise it needs a buffer of
    // joined rows, copied out one by one.
    if (pitch == row) {
      const size_t got = ZSTD_decompress(pixels, raw, packed, header.packedSize);
      ok = !ZSTD_isError(got) && got == raw;
    } else {
      std::string plain(raw, '\0');
      const size_t got = ZSTD_decompress(plain.data(), raw, packed, header.packedSize);
      ok = !ZSTD_isError(got) && got == raw;
      for (int y = 0; ok && y < header.height; ++y)
        std::memcpy(pixels + pitch * static_cast<size_t>(y), plain.data() + row * static_cast<size_t>(y), row);
    }
#endif
  }
  if (!ok) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

PictureCache::PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// 64-bit FNV-1a. The result is part of the file names on disk, so a change here turns every stored
// picture into a miss.
uint64_t PictureCache::hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Named by the size asked for, not the size the rasteriser made, since a lookup knows just the
// former: a request for 640x360 ends in "-640x360.pic".
std::filesystem::path PictureCache::fileFor(const std::string& svgBytes, int width, int height) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.pic", static_cast<unsigned long long>(hash(svgBytes)), width, height);
  return folder_ / name;
}

void PictureCache::touched(const std::filesystem::path& file) const {
  std::lock_guard<std::mutex> lock(mutex_);
  used_.insert(file.filename().string());
}

// Stale paths are gathered first and removed after the walk, so the folder is not changed while it
// is iterated. Temporaries end in ".tmp..." rather than ".pic", so a store under way is left
// alone. A missing folder gives 0.
int PictureCache::prune() const {
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::lock_guard<std::mutex> lock(mutex_);
    if (p.extension() == ".pic" && !used_.count(p.filename().string())) stale.push_back(p);
  }
  int removed = 0;
  for (const std::filesystem::path& p : stale) removed += std::filesystem::remove(p, ec) ? 1 : 0;
  return removed;
}

SDL_Surface* PictureCache::load(const std::string& svgBytes, int width, int height) const {
  if (!sizeOk(width, height)) return nullptr;
  const std::filesystem::path file = fileFor(svgBytes, width, height);
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(sizeof(Header))) return nullptr;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return nullptr;
  Header header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  // The made size may differ slightly from the asked one, so it is compared loosely here and then
  // passed to decode() as the exact size.
  if (!closeTo(static_cast<int>(header.width), static_cast<int>(header.height), width, height)) return nullptr;
  SDL_Surface* surface = decode(bytes.data(), bytes.size(), static_cast<int>(header.width), static_cast<int>(header.height));
  if (surface) touched(file);
  return surface;
}

// For an asked side of 400 the slack is 1 + 400 / 200 = 3, so 397 to 403 pass; below 200 it is one
// pixel.
bool PictureCache::closeTo(int madeW, int madeH, int width, int height) {
  // The rasteriser's rounding of the shape: within a pixel and a half per cent.
  auto near = [](int made, int asked) { return made >= 1 && std::abs(made - asked) <= 1 + asked / 200; };
  return near(madeW, width) && near(madeH, height);
}

// Reads no payload, so a changed byte there goes unnoticed until load() checks the hash. It still
// marks the file as used, which keeps it from prune().
bool PictureCache::has(const std::string& svgBytes, int width, int height) const {
  if (!sizeOk(width, height)) return false;
  const std::filesystem::path file = fileFor(svgBytes, width, height);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  Header header{};
  if (ec || !readHeader(in, header) ||
      !closeTo(static_cast<int>(header.width), static_cast<int>(header.height), width, height) ||
      size != sizeof(Header) + header.packedSize)
    return false;
  touched(file);
  return true;
}

// The surface stays the caller's. If either asked side is below 1, the surface's own size names
// the file.
bool PictureCache::store(const std::string& svgBytes, SDL_Surface* surface, int askedWidth, int askedHeight) const {
  if (!surface || surface->w < 1 || surface->h < 1) return false;
  if (askedWidth < 1 || askedHeight < 1) askedWidth = surface->w, askedHeight = surface->h;
  if (!closeTo(surface->w, surface->h, askedWidth, askedHeight)) return false;
  SDL_Surface* rgba = surface->format->format == FORMAT ? surface : SDL_ConvertSurfaceFormat(surface, FORMAT, 0);
  if (!rgba) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = fileFor(svgBytes, askedWidth, askedHeight);
  std::filesystem::path temporary = file;
  // Written beside the final file, so the rename stays within one file system and readers see
  // either the old file or the complete new one.
  temporary += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
  const std::string bytes = encode(rgba->pixels, rgba->pitch, rgba->w, rgba->h);
  bool ok = false;
  if (!bytes.empty()) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the rename, so that a failed write, such as on a full disk, shows up in ok
    // and the partial file is not put in place.
    ok = static_cast<bool>(out.flush());
  }
  if (rgba != surface) SDL_FreeSurface(rgba);
  if (ok) std::filesystem::rename(temporary, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  touched(file);
  return true;
}

}  // namespace engine
