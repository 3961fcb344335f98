#include "game/photos/PhotoAlbum.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Services.h"

namespace game {

namespace {

int nextNumber = 0;  // 0: not looked up in the folder yet

// The highest n of a "Photo<n>.png" in the folder, 0 if none (or no folder).
int highestInFolder(const std::filesystem::path& folder) {
  int highest = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= 9 || name.rfind("Photo", 0) != 0 || name.substr(name.size() - 4) != ".png") continue;
    const std::string digits = name.substr(5, name.size() - 9);
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') continue;
    bool allDigits = true;
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (allDigits) highest = std::max(highest, std::stoi(digits));
  }
  return highest;
}

}  // namespace

std::vector<PhotoAlbum::Photo>& PhotoAlbum::store() {
  static std::vector<Photo> photos;
  return photos;
}

const PhotoAlbum::Photo& PhotoAlbum::add(const std::filesystem::path& folder) {
  if (nextNumber == 0) nextNumber = highestInFolder(folder) + 1;
  std::error_code ec;
  // Another program may have put a photo there meanwhile: never overwrite one.
  while (std::filesystem::exists(folder / ("Photo" + std::to_string(nextNumber) + ".png"), ec)) ++nextNumber;
  const std::string number = std::to_string(nextNumber++);
  store().push_back({folder / ("Photo" + number + ".png"), "Photos/Photo" + number});
  return store().back();
}

const std::vector<PhotoAlbum::Photo>& PhotoAlbum::photos() { return store(); }

std::pair<int, int> PhotoAlbum::pixelSize(const std::filesystem::path& file) {
  // The signature, then the IHDR chunk first of all: its width and height, big-endian.
  unsigned char head[24] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), head) || std::memcmp(head + 12, "IHDR", 4) != 0)
    return {0, 0};
  auto number = [&](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
           uint32_t(head[at + 3]);
  };
  const uint32_t width = number(16), height = number(20);
  // PNG allows up to 2^31 - 1; a photo is never near it, and zero is no picture.
  constexpr uint32_t MOST = 1u << 16;
  if (width == 0 || height == 0 || width > MOST || height > MOST) return {0, 0};
  return {int(width), int(height)};
}

void PhotoAlbum::forgetFailed(const engine::ScreenCapture& capture) {
  auto& photos = store();
  const auto failed = std::remove_if(photos.begin(), photos.end(), [&](const Photo& p) {
    if (capture.state(p.file) != engine::ScreenCapture::State::Failed) return false;
    engine::Log::info("album: " + p.file.filename().string() + " was not saved; it is left out");
    return true;
  });
  photos.erase(failed, photos.end());
}

void PhotoAlbum::clear() {
  store().clear();
  nextNumber = 0;
}

}  // namespace game
