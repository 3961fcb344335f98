#include "platform/sdl/SoftwareBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace engine {

namespace {
constexpr int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// The software blitter's own arithmetic (every product divided by 255, rounding down), so it
// looks the same, the four channels of a pixel at once, each in 16 bits of one word:
// x / 255 == (x + (x >> 8) + 1) >> 8 for every product of two bytes, and such products side
// by side never carry into each other.
constexpr uint64_t LANES = 0x00ff00ff00ff00ffull, ONES = 0x0001000100010001ull, ALPHA = 0xffull << 48;
inline uint64_t spread(uint32_t p) {  // 0xAARRGGBB -> 0x00AA00GG00RR00BB
  return static_cast<uint64_t>(p & 0x00ff00ffu) | (static_cast<uint64_t>((p >> 8) & 0x00ff00ffu) << 32);
}
inline uint64_t div255(uint64_t x) { return ((x + ((x >> 8) & LANES) + ONES) >> 8) & LANES; }
inline uint32_t div255(uint32_t x) { return (x + (x >> 8) + 1) >> 8; }
// The source's colours times a (its alpha, already faded), a as the alpha; the frame's times
// the rest.
inline uint32_t blendPixel(uint32_t s, uint64_t a, uint32_t d) {
  const uint64_t sum = ((div255(spread(s) * a) & ~ALPHA) | (a << 48)) + div255(spread(d) * (255 - a));
  return static_cast<uint32_t>(sum) | (static_cast<uint32_t>(sum >> 32) << 8);
}
}  // namespace

SoftwareBlitter::SoftwareBlitter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SoftwareBlitter::~SoftwareBlitter() { dropScaledCopies(true); }

void SoftwareBlitter::dropUpright() {
  SDL_FreeSurface(upright_);
  upright_ = nullptr;
}

SDL_Texture* SoftwareBlitter::pictureTexture(SDL_Surface* surface) {
  if (!software_ || surface->format->format != FRAME_FORMAT)
    return SDL_CreateTextureFromSurface(renderer_, surface);
  // Streaming on the software renderer: the same memory, but its pixels can be read for the
  // faded blend below.
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, FRAME_FORMAT, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!texture) return SDL_CreateTextureFromSurface(renderer_, surface);
  if (SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(texture);
    return SDL_CreateTextureFromSurface(renderer_, surface);
  }
  return texture;
}

bool SoftwareBlitter::blendFaded(SDL_Texture* texture, const DrawVertex* v, const SDL_Rect& clip) {
  // A window's surface is often XRGB: the same bytes for the colours, the fourth unused.
  if (!output_ ||
      (output_->format->format != FRAME_FORMAT && output_->format->format != SDL_PIXELFORMAT_RGB888))
    return false;
  // Upright, not mirrored, untinted, one alpha for the whole quad, and at its pixel size.
  const uint8_t alpha = v[0].a;
  if (alpha == 255) return false;
  for (int i = 0; i < 4; ++i)
    if (v[i].r != 255 || v[i].g != 255 || v[i].b != 255 || v[i].a != alpha) return false;
  if (v[0].y != v[1].y || v[1].x != v[2].x || v[2].y != v[3].y || v[3].x != v[0].x) return false;
  if (!(v[1].x > v[0].x) || !(v[3].y > v[0].y)) return false;
  int access = 0, texW = 0, texH = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, &access, &texW, &texH) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING || format != FRAME_FORMAT)
    return false;
  const int srcX = static_cast<int>(std::lround(v[0].u * texW)),
            srcY = static_cast<int>(std::lround(v[0].v * texH));
  const int w = static_cast<int>(std::lround((v[1].u - v[0].u) * texW));
  const int h = static_cast<int>(std::lround((v[3].v - v[0].v) * texH));
  if (std::fabs((v[1].x - v[0].x) - w) > 0.01f || std::fabs((v[3].y - v[0].y) - h) > 0.01f) return false;
  const int dstX = static_cast<int>(std::floor(v[0].x + 0.5f)),
            dstY = static_cast<int>(std::floor(v[0].y + 0.5f));
  const SDL_Rect out{0, 0, output_->w, output_->h};
  SDL_Rect area{dstX, dstY, w, h}, visible, drawn;
  if (!SDL_IntersectRect(&area, &clip, &visible) || !SDL_IntersectRect(&visible, &out, &drawn)) return true;

  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_RenderFlush(renderer_);  // what came before lands first
  if (SDL_MUSTLOCK(output_)) SDL_LockSurface(output_);
  // A third of a busy frame's pictures are faded; this is their whole cost.
  const uint32_t mod = alpha;
  for (int y = 0; y < drawn.h; ++y) {
    const auto* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                          static_cast<size_t>(srcY + drawn.y - dstY + y) * pitch) +
        (srcX + drawn.x - dstX);
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                            static_cast<size_t>(drawn.y + y) * output_->pitch) +
                drawn.x;
    for (int x = 0; x < drawn.w; ++x) {
      const uint32_t s = src[x];
      const uint32_t a = div255((s >> 24) * mod);
      if (a == 0) continue;
      dst[x] = blendPixel(s, a, dst[x]);
    }
  }
  if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
  SDL_UnlockTexture(texture);
  return true;
}

namespace {

struct QuadRect {
  int x0, y0, x1, y1;
};

// An upright, unmirrored quad's output pixels, rounded as the blitter rounds them.
QuadRect outputRect(const DrawVertex* v) {
  return {static_cast<int>(std::floor(v[0].x + 0.5f)), static_cast<int>(std::floor(v[0].y + 0.5f)),
          static_cast<int>(std::floor(v[1].x + 0.5f)), static_cast<int>(std::floor(v[3].y + 0.5f))};
}

// A surface's pixels mirrored where it lies (flip: SDL_RendererFlip).
void flipInPlace(SDL_Surface* s, int flip) {
  auto row = [&](int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
  };
  if (flip & SDL_FLIP_HORIZONTAL)
    for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
  if (flip & SDL_FLIP_VERTICAL)
    for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

}  // namespace

bool SoftwareBlitter::canScaleCopy(SDL_Texture* texture, const DrawVertex* v) const {
  if (!software_) return false;
  const bool upright = std::fabs(v[0].y - v[1].y) < 1e-3f && std::fabs(v[1].x - v[2].x) < 1e-3f &&
                       std::fabs(v[2].y - v[3].y) < 1e-3f && std::fabs(v[3].x - v[0].x) < 1e-3f;
  if (!upright || !(v[1].x > v[0].x) || !(v[3].y > v[0].y)) return false;
  int access = 0;
  Uint32 format = 0;
  return SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 &&
         access == SDL_TEXTUREACCESS_STREAMING && format == FRAME_FORMAT;
}

bool SoftwareBlitter::pixelPlaced(SDL_Texture* texture, const DrawVertex* v, DrawVertex out[4]) const {
  // An upright, unmirrored quad on the software renderer is drawn at whole output pixels: at
  // the picture's own size when it is within a pixel of it (a layout's rounding; a plain copy
  // instead of a resampling nobody could see), else at its rounded edges from a scaled copy.
  // What it shows depends on these corners alone, which is what the damage regions compare.
  if (!canScaleCopy(texture, v)) return false;
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const float srcW = (v[1].u - v[0].u) * texW, srcH = (v[3].v - v[0].v) * texH;
  const float w = v[1].x - v[0].x, h = v[3].y - v[0].y;
  float x0, y0, x1, y1;
  if (std::fabs(w - srcW) <= 1.0f && std::fabs(h - srcH) <= 1.0f) {
    x0 = std::floor(v[0].x + 0.5f);
    y0 = std::floor(v[0].y + 0.5f);
    x1 = x0 + std::round(srcW);
    y1 = y0 + std::round(srcH);
  } else {
    const QuadRect r = outputRect(v);
    x0 = static_cast<float>(r.x0);
    y0 = static_cast<float>(r.y0);
    x1 = static_cast<float>(r.x1);
    y1 = static_cast<float>(r.y1);
  }
  for (int i = 0; i < 4; ++i) out[i] = v[i];
  out[0].x = out[3].x = x0;
  out[1].x = out[2].x = x1;
  out[0].y = out[1].y = y0;
  out[2].y = out[3].y = y1;
  return true;
}

bool SoftwareBlitter::isScaled(SDL_Texture* texture, const DrawVertex* v) {
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const QuadRect r = outputRect(v);
  return std::lround((v[1].u - v[0].u) * texW) != r.x1 - r.x0 ||
         std::lround((v[3].v - v[0].v) * texH) != r.y1 - r.y0;
}

void SoftwareBlitter::drawScaled(SDL_Texture* texture, const DrawVertex* v) {
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const QuadRect r = outputRect(v);
  const SDL_Rect src{static_cast<int>(std::lround(v[0].u * texW)),
                     static_cast<int>(std::lround(v[0].v * texH)),
                     static_cast<int>(std::lround((v[1].u - v[0].u) * texW)),
                     static_cast<int>(std::lround((v[3].v - v[0].v) * texH))};
  drawCopy(texture, src, SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}, SDL_FLIP_NONE, v);
}

void SoftwareBlitter::drawCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& r, int flip,
                               const DrawVertex* v) {
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const int w = r.w, h = r.h;
  if (w < 1 || h < 1 || src.w < 1 || src.h < 1) return;
  // The picture scaled once to the size it is drawn at, then copied at its pixel size like any
  // other: a scaled copy is kept while it is in use (a button drawn smaller than its picture
  // every frame), and one for a size that changes every frame (a pulsing light) costs what the
  // blitter's own scaling would.
  // Kept by size too: a pulsing light comes back to the same few sizes again and again, and so
  // do particles growing or shrinking over their lives (a copy made for each particle on each
  // frame cost a burst of confetti 50 ms a frame at 2560 x 1600).
  auto makeCopy = [&]() -> SDL_Texture* {
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* made = nullptr;
    SDL_Surface* from = nullptr;
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, FRAME_FORMAT);
    if (to && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texW, texH, 32, pitch, FRAME_FORMAT);
      if (from && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0) {
        flipInPlace(to, flip);
        made = pictureTexture(to);
      }
      SDL_UnlockTexture(texture);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (made) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // An opaque picture scaled is still opaque (the filter mixes opaque pixels only): copied,
    // not blended, like its picture.
    if (made && opaque_.count(texture)) opaque_.insert(made);
    return made;
  };
  SDL_Texture* scaledTexture = nullptr;
  {
    const ScaledKey key{texture, src.x, src.y, src.w, src.h, w, h, flip};
    ScaledCopy& copy = scaled_[key];
    copy.lastUsed = frame_;
    if (!copy.texture) {
      const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
      // Over the budget: the copies not drawn in this frame or the last go, longest unused
      // first. Copies drawn every frame stay even beyond it: they are what the screen shows,
      // each no larger than its place on it, and evicting one of them to make room for another
      // would remake every copy every frame once they no longer all fit.
      while (scaledBytes_ + bytes > SCALED_BYTES) {
        auto oldest = scaled_.end();
        for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
          if (it->second.texture && it->second.lastUsed + 1 < frame_ &&
              (oldest == scaled_.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
        if (oldest == scaled_.end()) break;
        dropScaledCopy(oldest);
      }
      ScaledCopy& kept = scaled_[key];  // the reference above may not survive the drops
      kept.lastUsed = frame_;
      kept.texture = makeCopy();
      if (!kept.texture) {
        scaled_.erase(key);
        return;
      }
      scaledBytes_ += bytes;
      scaledTexture = kept.texture;
    } else {
      scaledTexture = copy.texture;
    }
  }
  DrawVertex corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = v[i];
  corners[0].x = corners[3].x = static_cast<float>(r.x);
  corners[1].x = corners[2].x = static_cast<float>(r.x + r.w);
  corners[0].y = corners[1].y = static_cast<float>(r.y);
  corners[2].y = corners[3].y = static_cast<float>(r.y + r.h);
  corners[0].u = corners[3].u = 0;
  corners[1].u = corners[2].u = 1;
  corners[0].v = corners[1].v = 0;
  corners[2].v = corners[3].v = 1;
  if (opaque_.count(scaledTexture))
    SDL_SetTextureBlendMode(scaledTexture, corners[0].a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (corners[0].a == 255 || !output_ || !blendFaded(scaledTexture, corners, clip_))
    SDL_RenderGeometryRaw(renderer_, scaledTexture, &corners[0].x, sizeof(DrawVertex),
                          reinterpret_cast<const SDL_Color*>(&corners[0].r), sizeof(DrawVertex),
                          &corners[0].u, sizeof(DrawVertex), 4, QUAD_INDICES, 6, sizeof(int));
}

void SoftwareBlitter::dropScaledCopy(ScaledCopies::iterator it) {
  scaledBytes_ -= static_cast<size_t>(it->first.outW) * static_cast<size_t>(it->first.outH) * 4;
  if (it->second.texture) {
    opaque_.erase(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
  }
  scaled_.erase(it);
}

void SoftwareBlitter::dropScaledCopies(bool all) {
  if (all) dropUpright();
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    auto next = std::next(it);
    if (all || frame_ - it->second.lastUsed > SCALED_IDLE_FRAMES) dropScaledCopy(it);
    it = next;
  }
  for (auto it = turned_.begin(); it != turned_.end();) {
    auto next = std::next(it);
    if (all || frame_ - it->second.lastUsed > SCALED_IDLE_FRAMES) dropTurnedCopy(it);
    it = next;
  }
}

// ---- Large see-through layers ------------------------------------------------------------

bool SoftwareBlitter::drawLayer(SDL_Texture* texture, const DrawVertex* v) {
  if (!software_ || !output_ ||
      (output_->format->format != FRAME_FORMAT && output_->format->format != SDL_PIXELFORMAT_RGB888))
    return false;
  for (int i = 0; i < 4; ++i)
    if (v[i].r != 255 || v[i].g != 255 || v[i].b != 255 || v[i].a != 255) return false;
  int access = 0, texW = 0, texH = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      format != FRAME_FORMAT || texW * texH < LAYER_PIXELS)
    return false;
  // Upright, at its pixel size, placed at whole pixels (pixelPlaced's corners), the whole picture.
  if (v[0].u != 0 || v[0].v != 0 || v[2].u != 1 || v[2].v != 1) return false;
  const int dstX = static_cast<int>(v[0].x), dstY = static_cast<int>(v[0].y);
  if (static_cast<float>(dstX) != v[0].x || static_cast<float>(dstY) != v[0].y ||
      v[1].x - v[0].x != static_cast<float>(texW) || v[3].y - v[0].y != static_cast<float>(texH) ||
      v[1].y != v[0].y || v[3].x != v[0].x)
    return false;
  const SDL_Rect out{0, 0, output_->w, output_->h};
  SDL_Rect area{dstX, dstY, texW, texH}, visible, drawn;
  if (!SDL_IntersectRect(&area, &clip_, &visible) || !SDL_IntersectRect(&visible, &out, &drawn)) return true;
  const int cols = (texW + TILE - 1) / TILE, rows = (texH + TILE - 1) / TILE;
  std::vector<Tile>& tiles = tiles_[texture];
  if (tiles.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows))
    tiles.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Tile::Unknown);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_RenderFlush(renderer_);  // what came before lands first
  const auto* picture = static_cast<const uint8_t*>(pixels);
  auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(picture + static_cast<size_t>(y) * pitch); };
  // The picture's part in the clip, in its own pixels, and its tiles.
  const int px0 = drawn.x - dstX, py0 = drawn.y - dstY, px1 = px0 + drawn.w, py1 = py0 + drawn.h;
  std::vector<SDL_Rect> blended;
  for (int ty = py0 / TILE; ty * TILE < py1; ++ty)
    for (int tx = px0 / TILE; tx * TILE < px1; ++tx) {
      const SDL_Rect tile{tx * TILE, ty * TILE, std::min(TILE, texW - tx * TILE), std::min(TILE, texH - ty * TILE)};
      Tile& kind = tiles[static_cast<size_t>(ty) * cols + tx];
      if (kind == Tile::Unknown) {
        uint32_t all = 0xffffffffu, any = 0;
        for (int y = tile.y; y < tile.y + tile.h; ++y) {
          const uint32_t* r = row(y);
          for (int x = tile.x; x < tile.x + tile.w; ++x) {
            all &= r[x];
            any |= r[x];
          }
        }
        kind = (any >> 24) == 0 ? Tile::Empty : (all >> 24) == 255 ? Tile::Opaque : Tile::Mixed;
      }
      if (kind == Tile::Empty) continue;
      // The tile's part in the clip.
      const int x0 = std::max(tile.x, px0), y0 = std::max(tile.y, py0);
      const int x1 = std::min(tile.x + tile.w, px1), y1 = std::min(tile.y + tile.h, py1);
      if (kind == Tile::Mixed) {
        blended.push_back({x0, y0, x1 - x0, y1 - y0});
        continue;
      }
      if (SDL_MUSTLOCK(output_)) SDL_LockSurface(output_);
      for (int y = y0; y < y1; ++y)
        std::memcpy(static_cast<uint8_t*>(output_->pixels) + static_cast<size_t>(dstY + y) * output_->pitch +
                        static_cast<size_t>(dstX + x0) * 4,
                    row(y) + x0, static_cast<size_t>(x1 - x0) * 4);
      if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
    }
  SDL_UnlockTexture(texture);
  // The tiles that are neither, blended by SDL's own blit at the picture's pixel size.
  for (const SDL_Rect& src : blended) {
    const SDL_Rect dst{dstX + src.x, dstY + src.y, src.w, src.h};
    SDL_RenderCopy(renderer_, texture, &src, &dst);
  }
  return true;
}

// ---- Turned particles ----------------------------------------------------------------------

void SoftwareBlitter::dropIdleTurnedCopies() {
  for (auto it = turned_.begin(); it != turned_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUsed > TURNED_IDLE_FRAMES) dropTurnedCopy(it);
    it = next;
  }
}

bool SoftwareBlitter::placeTurned(SDL_Texture* texture, const DrawVertex* v, TurnedPlace& out) const {
  if (!software_ || !output_ ||
      (output_->format->format != FRAME_FORMAT && output_->format->format != SDL_PIXELFORMAT_RGB888))
    return false;
  for (int i = 1; i < 4; ++i)
    if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
  // A rectangle, not mirrored, its picture's part upright in it.
  const float ex = v[1].x - v[0].x, ey = v[1].y - v[0].y;  // along u
  const float fx = v[3].x - v[0].x, fy = v[3].y - v[0].y;  // along v
  const float w = std::sqrt(ex * ex + ey * ey), h = std::sqrt(fx * fx + fy * fy);
  if (!(w >= 2) || !(h >= 2) || ex * fy - ey * fx <= 0) return false;
  if (std::fabs(ex * fx + ey * fy) > 1e-3f * w * h) return false;
  if (std::fabs(v[0].x + ex + fx - v[2].x) > 0.01f || std::fabs(v[0].y + ey + fy - v[2].y) > 0.01f) return false;
  if (v[0].u != v[3].u || v[1].u != v[2].u || v[0].v != v[1].v || v[2].v != v[3].v || !(v[1].u > v[0].u) ||
      !(v[3].v > v[0].v))
    return false;
  int access = 0, texW = 0, texH = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      format != FRAME_FORMAT)
    return false;
  TurnedKey& k = out.key;
  k.texture = texture;
  k.x = static_cast<int>(std::lround(v[0].u * texW));
  k.y = static_cast<int>(std::lround(v[0].v * texH));
  k.w = static_cast<int>(std::lround((v[1].u - v[0].u) * texW));
  k.h = static_cast<int>(std::lround((v[3].v - v[0].v) * texH));
  if (k.w < 1 || k.h < 1) return false;
  // The ladder: sizes 2^(1/4) apart, the copy at the first at or above the quad's larger side.
  const float side = std::max(w, h);
  const float rung = std::ceil(std::exp2(std::ceil(4 * std::log2(side) - 1e-3f) / 4));
  const float grow = rung / side;
  k.copyW = std::max(1, static_cast<int>(std::lround(w * grow)));
  k.copyH = std::max(1, static_cast<int>(std::lround(h * grow)));
  constexpr float PI = 3.14159265358979f;
  const float turns = std::atan2(ey, ex) / (2 * PI) * TURN_STEPS;
  // The copy is turned by less than a quarter; the quarter turns more are the blit's (an exact
  // reordering of pixels): a burst's random angles share a quarter of the copies.
  constexpr int QUARTER = TURN_STEPS / 4;
  const int full = ((static_cast<int>(std::lround(turns)) % TURN_STEPS) + TURN_STEPS) % TURN_STEPS;
  k.step = full % QUARTER;
  out.quarter = full / QUARTER;
  k.unused = 0;
  const float angle = k.step * (2 * PI / TURN_STEPS);
  const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // One pixel more on each side for the filter's edge.
  out.boxW = static_cast<int>(std::ceil(k.copyW * c + k.copyH * s)) + 2;
  out.boxH = static_cast<int>(std::ceil(k.copyW * s + k.copyH * c)) + 2;
  if (static_cast<size_t>(out.boxW) * static_cast<size_t>(out.boxH) * 4 > TURNED_BYTES / 8) return false;
  // Drawn at the copy's size times the quad's, around the quad's centre at whole pixels.
  const int shownW = out.quarter & 1 ? out.boxH : out.boxW, shownH = out.quarter & 1 ? out.boxW : out.boxH;
  const int dw = std::max(1, static_cast<int>(std::lround(shownW * (w / k.copyW))));
  const int dh = std::max(1, static_cast<int>(std::lround(shownH * (h / k.copyH))));
  const float cx = (v[0].x + v[2].x) * 0.5f, cy = (v[0].y + v[2].y) * 0.5f;
  out.dst = {static_cast<int>(std::lround(cx - dw * 0.5f)), static_cast<int>(std::lround(cy - dh * 0.5f)), dw, dh};
  return true;
}

bool SoftwareBlitter::turnedRect(SDL_Texture* texture, const DrawVertex* corners, SDL_Rect& out) const {
  TurnedPlace place;
  if (!placeTurned(texture, corners, place)) return false;
  out = place.dst;
  return true;
}

SDL_Surface* SoftwareBlitter::makeTurned(const TurnedPlace& p) {
  const TurnedKey& k = p.key;
  // Upright at the copy's size first (the same filter as a scaled copy), then turned. A burst's
  // particles share a size: its upright copy is made once for all their angles.
  TurnedKey uprightKey = k;
  uprightKey.step = 0;
  if (!upright_ || !(uprightKey_ == uprightKey)) {
    dropUpright();
    int texW = 0, texH = 0;
    SDL_QueryTexture(k.texture, nullptr, nullptr, &texW, &texH);
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, k.copyW, k.copyH, 32, FRAME_FORMAT);
    bool ok = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (made && SDL_LockTexture(k.texture, nullptr, &pixels, &pitch) == 0) {
      SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texW, texH, 32, pitch, FRAME_FORMAT);
      const SDL_Rect src{k.x, k.y, k.w, k.h};
      ok = from && SDL_SoftStretchLinear(from, &src, made, nullptr) == 0;
      SDL_FreeSurface(from);
      SDL_UnlockTexture(k.texture);
    }
    if (!ok) {
      SDL_FreeSurface(made);
      return nullptr;
    }
    upright_ = made;
    uprightKey_ = uprightKey;
  }
  SDL_Surface* upright = upright_;
  SDL_Surface* turned = SDL_CreateRGBSurfaceWithFormat(0, p.boxW, p.boxH, 32, FRAME_FORMAT);
  if (!turned) return nullptr;
  // Each pixel of the box from the upright copy turned back, filtered between its four
  // nearest pixels weighted by their alpha (no dark rim from see-through neighbours); in 16.16
  // fixed point, stepping along each row, as a burst's new copies are made in its first frame.
  const double angle = k.step * (2 * 3.14159265358979 / TURN_STEPS);
  const int64_t C = std::llround(std::cos(angle) * 65536), S = std::llround(std::sin(angle) * 65536);
  const auto* in = static_cast<const uint32_t*>(upright->pixels);
  const int inPitch = upright->pitch / 4;
  auto at = [&](int x, int y) -> uint32_t {
    return x < 0 || y < 0 || x >= k.copyW || y >= k.copyH ? 0u : in[static_cast<size_t>(y) * inPitch + x];
  };
  // Where the centre of the box's pixel (x, y) falls in the upright copy, less half a pixel.
  const int64_t originX = static_cast<int64_t>(k.copyW) * 32768 - 32768,
                originY = static_cast<int64_t>(k.copyH) * 32768 - 32768;
  for (int y = 0; y < p.boxH; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(turned->pixels) + static_cast<size_t>(y) * turned->pitch);
    const int64_t dy = (2 * y + 1 - p.boxH) * int64_t(32768), dx = (1 - p.boxW) * int64_t(32768);
    int64_t lx = ((dx * C + dy * S) >> 16) + originX, ly = ((dy * C - dx * S) >> 16) + originY;
    for (int x = 0; x < p.boxW; ++x, lx += C, ly -= S) {
      const int x0 = static_cast<int>(lx >> 16), y0 = static_cast<int>(ly >> 16);
      if (x0 < -1 || y0 < -1 || x0 >= k.copyW || y0 >= k.copyH) {
        row[x] = 0;
        continue;
      }
      const uint32_t fx = static_cast<uint32_t>(lx >> 8) & 255, fy = static_cast<uint32_t>(ly >> 8) & 255;
      const uint32_t px[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
      const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
      if ((px[0] & px[1] & px[2] & px[3]) >> 24 == 255) {  // all opaque: a plain mix
        uint32_t r = 32768, g = 32768, b = 32768;
        for (int i = 0; i < 4; ++i) {
          r += w[i] * ((px[i] >> 16) & 255);
          g += w[i] * ((px[i] >> 8) & 255);
          b += w[i] * (px[i] & 255);
        }
        row[x] = 0xff000000u | (r >> 16) << 16 | (g >> 16) << 8 | (b >> 16);
        continue;
      }
      uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
      for (int i = 0; i < 4; ++i) {
        const uint64_t wa = static_cast<uint64_t>(w[i]) * (px[i] >> 24);
        sa += wa;
        sr += wa * ((px[i] >> 16) & 255);
        sg += wa * ((px[i] >> 8) & 255);
        sb += wa * (px[i] & 255);
      }
      if (sa < 32768) {  // under half a step of alpha
        row[x] = 0;
        continue;
      }
      const auto channel = [&](uint64_t sum) { return static_cast<uint32_t>(std::min<uint64_t>(255, (sum + sa / 2) / sa)); };
      row[x] = static_cast<uint32_t>(std::min<uint64_t>(255, (sa + 32768) >> 16)) << 24 | channel(sr) << 16 |
               channel(sg) << 8 | channel(sb);
    }
  }
  return turned;
}

void SoftwareBlitter::dropTurnedCopy(TurnedCopies::iterator it) {
  if (it->second.surface) {
    turnedBytes_ -= static_cast<size_t>(it->second.surface->w) * static_cast<size_t>(it->second.surface->h) * 4;
    SDL_FreeSurface(it->second.surface);
  }
  turned_.erase(it);
}

bool SoftwareBlitter::drawTurned(SDL_Texture* texture, const DrawVertex* v) {
  TurnedPlace p;
  if (!placeTurned(texture, v, p)) return false;
  SDL_Surface* copy = nullptr;
  {
    auto found = turned_.find(p.key);
    if (found != turned_.end()) {
      found->second.lastUsed = frame_;
      copy = found->second.surface;
    } else {
      const size_t bytes = static_cast<size_t>(p.boxW) * static_cast<size_t>(p.boxH) * 4;
      // Over the budget: those not drawn in this frame go, longest unused first (a burst's
      // particles move to the next size together, leaving the last size's copies behind).
      while (turnedBytes_ + bytes > TURNED_BYTES) {
        auto oldest = turned_.end();
        for (auto it = turned_.begin(); it != turned_.end(); ++it)
          if (it->second.lastUsed < frame_ &&
              (oldest == turned_.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
        if (oldest == turned_.end()) break;
        dropTurnedCopy(oldest);
      }
      copy = makeTurned(p);
      if (!copy) return false;
      turned_[p.key] = TurnedCopy{copy, frame_};
      turnedBytes_ += bytes;
    }
  }
  const SDL_Rect out{0, 0, output_->w, output_->h};
  SDL_Rect visible, drawn;
  if (!SDL_IntersectRect(&p.dst, &clip_, &visible) || !SDL_IntersectRect(&visible, &out, &drawn)) return true;
  SDL_RenderFlush(renderer_);  // what came before lands first
  if (SDL_MUSTLOCK(output_)) SDL_LockSurface(output_);
  // Scaled to the quad's size by the nearest pixel, counted from the quad's own corner so that
  // any clip gives the same pixels; tinted and faded as SDL's blitter does it.
  // The copy's pixel for an output pixel: its row's part and its column's part of the index,
  // the copy turned by the quarter turns left (clockwise on screen, as the angle goes).
  const int W = p.boxW, H = p.boxH, q = p.quarter, pitchPx = copy->pitch / 4;
  const int shownW = q & 1 ? H : W, shownH = q & 1 ? W : H;
  columns_.resize(static_cast<size_t>(drawn.w));
  for (int x = 0; x < drawn.w; ++x) {
    const int bx = static_cast<int>((static_cast<int64_t>(2 * (drawn.x + x - p.dst.x) + 1) * shownW) / (2 * p.dst.w));
    columns_[static_cast<size_t>(x)] = q == 0 ? bx : q == 1 ? (H - 1 - bx) * pitchPx : q == 2 ? W - 1 - bx : bx * pitchPx;
  }
  const uint32_t mr = v[0].r, mg = v[0].g, mb = v[0].b, ma = v[0].a;
  const bool tinted = mr != 255 || mg != 255 || mb != 255;
  for (int y = 0; y < drawn.h; ++y) {
    const int by = static_cast<int>((static_cast<int64_t>(2 * (drawn.y + y - p.dst.y) + 1) * shownH) / (2 * p.dst.h));
    const int rowPart = q == 0 ? by * pitchPx : q == 1 ? by : q == 2 ? (H - 1 - by) * pitchPx : W - 1 - by;
    const auto* src = static_cast<const uint32_t*>(copy->pixels) + rowPart;
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output_->pixels) +
                                            static_cast<size_t>(drawn.y + y) * output_->pitch) +
                drawn.x;
    for (int x = 0; x < drawn.w; ++x) {
      uint32_t s = src[columns_[static_cast<size_t>(x)]];
      const uint32_t a = div255((s >> 24) * ma);
      if (a == 0) continue;
      if (tinted)
        s = (((s >> 16) & 255) * mr / 255) << 16 | (((s >> 8) & 255) * mg / 255) << 8 | ((s & 255) * mb / 255);
      dst[x] = a == 255 ? (s | 0xff000000u) : blendPixel(s, a, dst[x]);
    }
  }
  if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
  return true;
}

// ---- Mirrored quads on the software renderer ---------------------------------------------------
// SDL's software renderer blits a quad that is an upright rectangle, but rasterises a mirrored
// one as two triangles, which costs several times as much; those are blitted flipped instead.

bool SoftwareBlitter::isMirroredRect(const DrawVertex* v) {
  constexpr float EPS = 1e-3f;
  auto same = [](float a, float b) { return std::fabs(a - b) < EPS; };
  // Corners in the list's order: the u = 0, v = 0 corner, then along u, then the far one.
  if (!same(v[0].y, v[1].y) || !same(v[1].x, v[2].x) || !same(v[2].y, v[3].y) || !same(v[3].x, v[0].x))
    return false;
  for (int i = 1; i < 4; ++i)
    if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
  const bool flipX = v[1].x < v[0].x, flipY = v[3].y < v[0].y;
  return (flipX || flipY) && !same(v[0].x, v[1].x) && !same(v[0].y, v[3].y);
}

void SoftwareBlitter::blitMirrored(SDL_Texture* texture, const DrawVertex* v) {
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  const float u0 = std::min(v[0].u, v[1].u), u1 = std::max(v[0].u, v[1].u);
  const float t0 = std::min(v[0].v, v[3].v), t1 = std::max(v[0].v, v[3].v);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * texW)), static_cast<int>(std::lround(t0 * texH)),
                     std::max(1, static_cast<int>(std::lround((u1 - u0) * texW))),
                     std::max(1, static_cast<int>(std::lround((t1 - t0) * texH)))};
  const float x0 = std::min(v[0].x, v[1].x), x1 = std::max(v[0].x, v[1].x);
  const float y0 = std::min(v[0].y, v[3].y), y1 = std::max(v[0].y, v[3].y);
  const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  int flip = SDL_FLIP_NONE;
  if (v[1].x < v[0].x) flip |= SDL_FLIP_HORIZONTAL;
  if (v[3].y < v[0].y) flip |= SDL_FLIP_VERTICAL;
  int access = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
      format == FRAME_FORMAT) {
    const int rx0 = static_cast<int>(std::floor(x0 + 0.5f)), ry0 = static_cast<int>(std::floor(y0 + 0.5f));
    const SDL_Rect r{rx0, ry0, static_cast<int>(std::floor(x1 + 0.5f)) - rx0,
                     static_cast<int>(std::floor(y1 + 0.5f)) - ry0};
    if (r.w >= 1 && r.h >= 1) {
      drawCopy(texture, src, r, flip, v);
      return;
    }
  }
  SDL_SetTextureColorMod(texture, v[0].r, v[0].g, v[0].b);
  SDL_SetTextureAlphaMod(texture, v[0].a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

}  // namespace engine
