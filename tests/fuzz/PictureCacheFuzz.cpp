// The picture cache's reader: any bytes as the stored file of a picture. The first two bytes
// choose the size asked for (1 to 64 pixels a side), the rest is the file. A read either misses
// or gives a surface of exactly that size in the cache's format; a file it reads is one that
// has() calls whole.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzEntry.h"
#include "platform/sdl/PictureCache.h"

namespace fs = std::filesystem;

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    fs::path f = base / ("spa-picture-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  if (size < 2) return 0;
  const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
  const std::string svg = "<svg/>";
  const engine::PictureCache cache(folder);
  const fs::path file = cache.fileFor(svg, width, height);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  const bool whole = cache.has(svg, width, height);
  // The raw read takes any bytes of a picture's size and nothing larger.
  std::string bytes;
  fs::path read;
  if (cache.readFile(svg, width, height, bytes, read) &&
      bytes.size() > engine::PictureCache::maxFileSize(width, height))
    std::abort();
  if (SDL_Surface* picture = cache.load(svg, width, height)) {
    if (picture->w != width || picture->h != height ||
        picture->format->format != engine::PictureCache::FORMAT)
      std::abort();
    if (!whole) std::abort();
    // Every pixel can be read (the sanitizers see a row cut short).
    volatile uint32_t sum = 0;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                          y * picture->pitch);
      for (int x = 0; x < width; ++x) sum = sum + row[x];
    }
    SDL_FreeSurface(picture);
  }
  fs::remove(file);
  return 0;
}
