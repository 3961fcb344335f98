#include "engine/render/DamageRegions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Two regions are drawn as one when their union costs at most this many pixels more than the
// two apart: a pass over the draw list costs about as much as a small square of pixels.
constexpr long long MERGE_SLACK = 64 * 64;
// Beyond this many raw regions (a burst of particles, a field of twinkles changing in place,
// which counts each twice) they are first gathered by tiles of a GRID x GRID grid.
constexpr size_t MANY_REGIONS = 32;
constexpr int GRID = 4;

}  // namespace

uint64_t hashBytes(const void* data, size_t size, uint64_t seed) {
  // FNV-1a over 8-byte words, then a final mix: quick for a few kilobytes a frame.
  constexpr uint64_t PRIME = 0x100000001b3ULL;
  uint64_t h = seed ^ 0xcbf29ce484222325ULL;
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * PRIME;
  }
  for (; i < size; ++i) h = (h ^ bytes[i]) * PRIME;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::clipped(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return r.empty() ? PixelRect{} : r;
}

const std::vector<PixelRect>& DamageRegions::update(const std::vector<DamageItem>& items, PixelRect view) {
  regions_.clear();
  full_ = !valid_ || !(view == view_);
  if (!full_) {
    // Match this frame's items to the last frame's in order: for each, the first unmatched
    // earlier item with its key that comes after the last match.
    std::vector<std::pair<uint64_t, uint32_t>>& byKey = byKey_;
    byKey.clear();
    for (uint32_t i = 0; i < previous_.size(); ++i) byKey.emplace_back(previous_[i].key, i);
    std::sort(byKey.begin(), byKey.end());
    matched_.assign(previous_.size(), 0);
    int64_t last = -1;
    for (const DamageItem& item : items) {
      auto found = std::lower_bound(byKey.begin(), byKey.end(),
                                    std::make_pair(item.key, static_cast<uint32_t>(last + 1)));
      if (found != byKey.end() && found->first == item.key) {
        last = found->second;
        matched_[found->second] = 1;
      } else {
        addDamage(item.bounds);
      }
    }
    for (size_t i = 0; i < previous_.size(); ++i)
      if (!matched_[i]) addDamage(previous_[i].bounds);

    // Merging can make a region reach a whole item it did not touch before, and growing over
    // one can make regions meet: both until neither changes anything (each only ever grows or
    // joins regions, so this ends).
    if (regions_.size() > MANY_REGIONS) {
      // Each region joins the others whose centre lies in the same tile of a coarse grid: at
      // most GRID x GRID regions, still near what changed (one box over all of them would
      // redraw the whole view for a field of small twinkles).
      std::vector<PixelRect> tiles(GRID * GRID);
      const int w = std::max(1, view.x1 - view.x0), h = std::max(1, view.y1 - view.y0);
      for (const PixelRect& r : regions_) {
        const int cx = std::clamp(((r.x0 + r.x1) / 2 - view.x0) * GRID / w, 0, GRID - 1);
        const int cy = std::clamp(((r.y0 + r.y1) / 2 - view.y0) * GRID / h, 0, GRID - 1);
        PixelRect& tile = tiles[static_cast<size_t>(cy * GRID + cx)];
        tile = tile.united(r);
      }
      regions_.clear();
      for (const PixelRect& tile : tiles)
        if (!tile.empty()) regions_.push_back(tile);
    }
    long long area = -1;
    for (size_t count = 0; !regions_.empty();) {
      mergeRegions();
      growOverWholeItems(items);
      long long now = 0;
      for (const PixelRect& r : regions_) now += r.area();
      if (now == area && regions_.size() == count) break;
      area = now;
      count = regions_.size();
    }
    area = std::max(area, 0LL);
    full_ = static_cast<double>(area) > FULL_SHARE * static_cast<double>(view.area());
  }
  if (full_) regions_.assign(1, view);
  previous_ = items;
  view_ = view;
  valid_ = true;
  return regions_;
}

void DamageRegions::addDamage(const PixelRect& r) {
  const PixelRect inView = r.clipped(view_);
  if (!inView.empty()) regions_.push_back(inView);
}

void DamageRegions::growOverWholeItems(const std::vector<DamageItem>& items) {
  for (PixelRect& region : regions_) {
    for (bool grew = true; grew;) {
      grew = false;
      for (const DamageItem& item : items)
        if (item.whole && region.intersects(item.bounds) && !region.contains(item.bounds)) {
          region = region.united(item.bounds);
          grew = true;
        }
    }
  }
}

void DamageRegions::mergeRegions() {
  // Regions that mostly overlap, or lie close together, become one. Overlapping regions may
  // also stay apart: each is drawn complete, so the overlap is only drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions_.size() && !merged; ++i)
      for (size_t j = i + 1; j < regions_.size(); ++j)
        if (regions_[i].united(regions_[j]).area() <= regions_[i].area() + regions_[j].area() + MERGE_SLACK) {
          regions_[i] = regions_[i].united(regions_[j]);
          regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  // Then the pair whose union adds the least area, until few enough are left.
  while (regions_.size() > MAX_REGIONS) {
    size_t bestI = 0, bestJ = 1;
    long long bestCost = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < regions_.size(); ++i)
      for (size_t j = i + 1; j < regions_.size(); ++j) {
        const long long cost =
            regions_[i].united(regions_[j]).area() - regions_[i].area() - regions_[j].area();
        if (cost < bestCost) {
          bestCost = cost;
          bestI = i;
          bestJ = j;
        }
      }
    regions_[bestI] = regions_[bestI].united(regions_[bestJ]);
    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

}  // namespace engine
