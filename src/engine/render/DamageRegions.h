#pragma once
// Which parts of the view a frame must draw again: the draw list of this frame against the
// last one's. A steady screen changes in a few places (a wiggling tool, a blinking eye, a
// cloud); everything else is the same pixels as before and is kept, not drawn again.
//
// Each item of a frame comes as a key (a hash of everything that decides its pixels: picture,
// corners, colours, text) and the rectangle it can touch. Items are matched to the last frame's
// in drawing order; what is left unmatched on either side is damage, at its old and its new
// place. Outside the damage every pixel is covered by the same items in the same order as in
// the last frame, so it is unchanged.
//
// Some items cannot be drawn in part without a seam (a scaled picture is resampled from where
// the clip starts): those marked `whole` are never cut by a region's edge; a region that
// touches one grows to hold all of it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Output pixels, [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
  PixelRect united(const PixelRect& o) const;
  PixelRect clipped(const PixelRect& o) const;
  bool operator==(const PixelRect& o) const = default;
};

struct DamageItem {
  uint64_t key = 0;
  PixelRect bounds;    // clipped to the view; empty: draws nothing
  bool whole = false;  // must not be cut by a region's edge
};

// A 64-bit hash of raw bytes for DamageItem keys, chained through `seed`.
uint64_t hashBytes(const void* data, size_t size, uint64_t seed = 0);

class DamageRegions {
 public:
  // More regions than this are merged into fewer, larger ones (each region costs a pass over
  // the draw list).
  static constexpr size_t MAX_REGIONS = 8;
  // Regions covering more than this share of the view become one full redraw.
  static constexpr double FULL_SHARE = 0.6;

  // This frame's items in drawing order; returns the regions to draw again, none when nothing
  // changed, the whole view after reset() or a change of view. The items are kept for the next
  // frame.
  const std::vector<PixelRect>& update(const std::vector<DamageItem>& items, PixelRect view);
  // The next update draws everything (the kept pixels are gone or unknown).
  void reset() { valid_ = false; }
  // Whether the last update asked for the whole view.
  bool full() const { return full_; }

 private:
  void addDamage(const PixelRect& r);
  void growOverWholeItems(const std::vector<DamageItem>& items);
  void mergeRegions();

  std::vector<DamageItem> previous_;
  std::vector<PixelRect> regions_;
  std::vector<std::pair<uint64_t, uint32_t>> byKey_;  // the last frame's keys, sorted
  std::vector<uint8_t> matched_;                      // previous_ item i matched this frame
  PixelRect view_;
  bool valid_ = false;
  bool full_ = true;
};

}  // namespace engine
