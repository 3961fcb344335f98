#include "engine/platform/PictureCache.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace engine {

namespace {

// 2: pixels in ARGB8888 (1 held RGBA32; such files are misses and pruned).
constexpr char MAGIC[8] = {'S', 'P', 'A', 'P', 'I', 'C', '2', '\0'};
constexpr int MAX_SIDE = 16384;

struct Header {
  char magic[8];
  int32_t width, height;
};

std::atomic<uint64_t> temporaryCounter{0};

}  // namespace

PictureCache::PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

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
  std::snprintf(name, sizeof name, "%016llx-%dx%d.pic", static_cast<unsigned long long>(hash(svgBytes)), width, height);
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (p.extension() == ".pic" && !used_.count(p.filename().string())) stale.push_back(p);
  }
  int removed = 0;
  for (const std::filesystem::path& p : stale) removed += std::filesystem::remove(p, ec) ? 1 : 0;
  return removed;
}

SDL_Surface* PictureCache::load(const std::string& svgBytes, int width, int height) const {
  if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return nullptr;
  const std::filesystem::path file = fileFor(svgBytes, width, height);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 ||
      header.width != width || header.height != height)
    return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, FORMAT);
  if (!surface) return nullptr;
  const size_t row = static_cast<size_t>(width) * 4;
  auto* pixels = static_cast<char*>(surface->pixels);
  for (int y = 0; y < height; ++y)
    if (!in.read(pixels + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch), static_cast<std::streamsize>(row))) {
      SDL_FreeSurface(surface);  // cut short: a miss
      return nullptr;
    }
  if (in.peek() != std::char_traits<char>::eof()) {  // longer than this picture: not one we wrote
    SDL_FreeSurface(surface);
    return nullptr;
  }
  touched(file);
  return surface;
}

bool PictureCache::has(const std::string& svgBytes, int width, int height) const {
  if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return false;
  const std::filesystem::path file = fileFor(svgBytes, width, height);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size != sizeof(Header) + static_cast<uintmax_t>(width) * static_cast<uintmax_t>(height) * 4) return false;
  std::ifstream in(file, std::ios::binary);
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0 ||
      header.width != width || header.height != height)
    return false;
  touched(file);
  return true;
}

bool PictureCache::store(const std::string& svgBytes, SDL_Surface* surface) const {
  if (!surface || surface->w < 1 || surface->h < 1) return false;
  SDL_Surface* rgba = surface->format->format == FORMAT ? surface : SDL_ConvertSurfaceFormat(surface, FORMAT, 0);
  if (!rgba) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = fileFor(svgBytes, surface->w, surface->h);
  std::filesystem::path temporary = file;
  temporary += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
  bool ok = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    Header header{};
    std::memcpy(header.magic, MAGIC, sizeof MAGIC);
    header.width = rgba->w;
    header.height = rgba->h;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h && out; ++y)
      out.write(static_cast<const char*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<std::streamsize>(row));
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
