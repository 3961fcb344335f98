#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer),
      texts_(renderer, resources),
      blitter_(renderer),
      pictures_(renderer, resources, blitter_) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) viewport_ = {0, 0, w, h};
  pictures_.setView(viewport_);
  software_ = blitter_.software();
}

SdlRenderer::~SdlRenderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
}

void SdlRenderer::setViewport(SDL_Rect view) {
  viewport_ = view;
  pictures_.setView(view);
}

bool SdlRenderer::prepare(World& world, int threads) {
  const bool ok = pictures_.prepare(threads);
  prepareTexts(world);
  return ok;
}

bool SdlRenderer::prepareInBackground(World& world, int threads) {
  const bool ok = pictures_.prepareInBackground(world, threads);
  prepareTexts(world);
  return ok;
}

void SdlRenderer::prepareTexts(World& world) {
  // The texts on screen now, so that the first frame has them.
  list_.build(world, mapping(world));
  for (const TextDraw& t : list_.texts()) texts_.textFor(t);
}

size_t SdlRenderer::pixelBytes() const {
  size_t bytes =
      pictures_.pictureBytes() + pictures_.prefetchBytes() + blitter_.scaledBytes() + blitter_.turnedBytes();
  bytes += static_cast<size_t>(software_ ? outW_ : canvasW_) *
           static_cast<size_t>(software_ ? outH_ : canvasH_) * 4;
  bytes += texts_.pixelBytes();
  return bytes;
}

// ---- Frame -----------------------------------------------------------------------------------
// (The software renderer's own blits are in SoftwareBlitter.cpp.)

ScreenMapping SdlRenderer::mapping(const World& world) const {
  const CameraView view = world.mainCameraView();
  ScreenMapping m;
  m.scaleX = view.width > 0 ? viewport_.w / static_cast<float>(view.width) : 1.0f;
  m.scaleY = view.height > 0 ? viewport_.h / static_cast<float>(view.height) : 1.0f;
  m.offsetX = static_cast<float>(viewport_.x);
  m.offsetY = static_cast<float>(viewport_.y);
  return m;
}

void SdlRenderer::setPartialRedraw(bool on) {
  partialRedraw_ = on;
  damage_.reset();
}

PixelRect SdlRenderer::turnedBounds(SDL_Texture* texture, const DrawVertex* corners) const {
  SDL_Rect r;
  if (!blitter_.turnedRect(texture, corners, r)) return {};
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

SDL_Texture* SdlRenderer::canvas(int outW, int outH) {
  if (canvasFailed_) return nullptr;
  if (canvas_ && canvasW_ == outW && canvasH_ == outH) return canvas_;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = SDL_CreateTexture(renderer_, FRAME_FORMAT, SDL_TEXTUREACCESS_TARGET, outW, outH);
  if (!canvas_) {
    canvasFailed_ = true;  // every frame drawn whole, straight to the output
    Log::info(std::string("drawing: whole frames (no render target: ") + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  canvasW_ = outW;
  canvasH_ = outH;
  damage_.reset();
  return canvas_;
}

void SdlRenderer::collectItems() {
  const auto& items = list_.items();
  itemTextures_.resize(items.size());
  damageItems_.resize(items.size());
  damageParts_.clear();
  const PixelRect view{viewport_.x, viewport_.y, viewport_.x + viewport_.w, viewport_.y + viewport_.h};
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    DamageItem& d = damageItems_[i];
    d.whole = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto bound = [&](const float* xy, size_t count, size_t stride) {
      x0 = x1 = xy[0];
      y0 = y1 = xy[1];
      for (size_t k = 1; k < count; ++k) {
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(xy) + k * stride);
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
      }
    };
    SDL_Texture* texture = nullptr;
    if (item.kind == DrawKind::Quads) {
      texture = item.count >= 4 ? pictures_.texture(item.sprite) : nullptr;
      const DrawVertex* v = &list_.vertices()[item.first];
      d.key = hashBytes(&texture, sizeof texture);
      for (size_t q = 0; q + 4 <= item.count; q += 4) {
        // A quad drawn at whole pixels (upright, on the software renderer) looks the same for
        // every position that rounds to the same pixels: a picture pulsing by a hundredth, or
        // moving slower than a pixel a frame, is not drawn again until its pixels change.
        DrawVertex placed[4];
        const DrawVertex* c = texture && blitter_.pixelPlaced(texture, v + q, placed) ? placed : v + q;
        d.key = hashBytes(c, 4 * sizeof(DrawVertex), d.key);
      }
      if (texture) {
        bound(&v->x, item.count, sizeof(DrawVertex));
        // SDL's software blitter resamples a scaled upright picture from where a clip starts:
        // such a one is drawn whole or not at all, unless it is drawn from a scaled copy
        // (drawScaled). A GPU samples the same under any clip.
        int texW = 0, texH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
        for (size_t q = 0; software_ && q + 4 <= item.count && !d.whole; q += 4) {
          const DrawVertex* c = v + q;
          const bool upright = std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[1].x - c[2].x) < 1e-3f;
          const float w = std::fabs(c[1].x - c[0].x), h = std::fabs(c[3].y - c[0].y);
          const float srcW = std::fabs(c[1].u - c[0].u) * texW, srcH = std::fabs(c[3].v - c[0].v) * texH;
          d.whole = upright && (std::fabs(w - srcW) > 0.01f || std::fabs(h - srcH) > 0.01f) &&
                    !blitter_.canScaleCopy(texture, c);
        }
      }
    } else {
      const SdlTexts::TextTexture* tex = texts_.textFor(list_.texts()[item.first]);
      SDL_Vertex corners[4];
      if (tex && tex->texture && texts_.textVertices(list_.texts()[item.first], *tex, corners)) {
        texture = tex->texture;
        bound(&corners[0].position.x, 4, sizeof(SDL_Vertex));
        d.key = hashBytes(corners, sizeof corners, hashBytes(&texture, sizeof texture));
        const bool upright = std::fabs(corners[0].position.y - corners[1].position.y) < 1e-3f;
        d.whole = software_ && upright &&
                  (std::fabs(corners[1].position.x - corners[0].position.x - tex->width) > 0.01f ||
                   std::fabs(corners[3].position.y - corners[0].position.y - tex->height) > 0.01f);
      } else {
        d.key = hashBytes(&texture, sizeof texture, 1);
      }
    }
    itemTextures_[i] = texture;
    // Whole pixels, two more on each side: filtering at the edges, and a picture drawn at its
    // own size when it is within a pixel of it (snapToPixelSize).
    d.bounds = texture ? PixelRect{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                                   static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2}
                             .clipped(view)
                       : PixelRect{};
    // A turned particle drawn from its turned copy covers the copy's box, a little off the
    // quad's own at the angle step.
    for (size_t q = 0; item.particles && texture && q + 4 <= item.count; q += 4)
      d.bounds = d.bounds.united(turnedBounds(texture, &list_.vertices()[item.first + q])).clipped(view);
    // An item of many upright quads (a burst of hearts) changes quad by quad: each is its own
    // part of the damage, or hearts flying apart over the screen would make one box over all of
    // them and redraw the whole view frame after frame. So do turned particles drawn from
    // turned copies (confetti); other turned quads stay one box: the software renderer
    // rasterises a turned quad whole in every region it is drawn in, which cost more than the
    // pixels the regions saved.
    bool split = item.kind == DrawKind::Quads && texture && item.count > 4 && !d.whole;
    for (size_t q = 0; split && q + 4 <= item.count; q += 4) {
      const DrawVertex* c = &list_.vertices()[item.first + q];
      split = (std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[1].x - c[2].x) < 1e-3f) ||
              (item.particles && !turnedBounds(texture, c).empty());
    }
    if (split) {
      const DrawVertex* v = &list_.vertices()[item.first];
      for (size_t q = 0; q + 4 <= item.count; q += 4) {
        bound(&v[q].x, 4, sizeof(DrawVertex));
        DamageItem part;
        part.key = hashBytes(v + q, 4 * sizeof(DrawVertex), hashBytes(&texture, sizeof texture, 2));
        part.bounds = PixelRect{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                                static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
        if (item.particles) part.bounds = part.bounds.united(turnedBounds(texture, v + q));
        part.bounds = part.bounds.clipped(view);
        damageParts_.push_back(part);
      }
    } else {
      damageParts_.push_back(d);
    }
  }
}

void SdlRenderer::drawItems(const PixelRect* region) {
  const auto& items = list_.items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (!itemTextures_[i]) continue;
    if (region && !region->intersects(damageItems_[i].bounds)) continue;
    if (items[i].kind == DrawKind::Quads)
      drawQuads(items[i], itemTextures_[i], region);
    else
      texts_.drawText(list_.texts()[items[i].first]);
  }
}

void SdlRenderer::render(World& world) {
  ++frame_;
  texts_.setFrame(frame_);
  blitter_.setFrame(frame_);
  pictures_.beginFrame(world);
  list_.build(world, mapping(world));
  collectItems();

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // SDL's software renderer draws into a surface that keeps its pixels from frame to frame
  // (the window's, or the one it was made for): that is the kept frame, with no copy. A GPU's
  // back buffer is not kept, so there the frame is kept in a texture.
  SDL_Texture* target = !software_ && outW > 0 && outH > 0 ? canvas(outW, outH) : nullptr;
  const bool kept = software_ || target;
  if (outW != outW_ || outH != outH_) damage_.reset();  // a new surface: nothing kept
  outW_ = outW;
  outH_ = outH;
  const Color bg = list_.background();
  if (!(bg == lastBackground_)) damage_.reset();
  lastBackground_ = bg;
  const PixelRect view{viewport_.x, viewport_.y, viewport_.x + viewport_.w, viewport_.y + viewport_.h};
  if (!kept || !partialRedraw_) damage_.reset();
  if (pictures_.takeChanged()) damage_.reset();  // an old texture's address may be a new picture's
  const std::vector<PixelRect>& regions = damage_.update(damageParts_, view);
  lastRedrawShare_ = 0;
  for (const PixelRect& r : regions)
    lastRedrawShare_ += static_cast<double>(r.area()) / std::max(1LL, view.area());

  if (target) SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
  if (damage_.full()) {
    const bool fullView = viewport_.x <= 0 && viewport_.y <= 0 && viewport_.x + viewport_.w >= outW &&
                          viewport_.y + viewport_.h >= outH;
    if (fullView) {
      // No bars: one clear in the background colour, not a clear and then a fill over
      // every pixel again (a whole screen of fill is a tenth of a busy frame on a software GPU).
      SDL_RenderClear(renderer_);
    } else {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_SetRenderDrawColor(renderer_, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
      SDL_RenderFillRect(renderer_, &viewport_);
    }
    SDL_RenderSetClipRect(renderer_, &viewport_);
    blitter_.setClip(viewport_);
    drawItems(nullptr);
  } else {
    for (const PixelRect& r : regions) {
      const SDL_Rect clip{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_RenderSetClipRect(renderer_, &clip);
      blitter_.setClip(clip);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
      SDL_RenderFillRect(renderer_, &clip);
      drawItems(&r);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (target) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target, nullptr, nullptr);
  }

  if (frame_ % SoftwareBlitter::SCALED_IDLE_FRAMES == 0) blitter_.dropScaledCopies(false);
  if (frame_ % SoftwareBlitter::TURNED_IDLE_FRAMES == 0) blitter_.dropIdleTurnedCopies();
  if (frame_ % SdlTexts::IDLE_FRAMES == 0 && texts_.dropIdle())
    damage_.reset();  // a new texture may come back at the old one's address
}

void SdlRenderer::drawQuads(const DrawItem& item, SDL_Texture* texture, const PixelRect* region) {
  if (!texture || item.count < 4) return;
  const int quads = static_cast<int>(item.count / 4);
  // Two triangles per quad, corners in the list's order (0 1 2, 0 2 3).
  for (int q = static_cast<int>(quadIndices_.size() / 6); q < quads; ++q)
    for (int i : {0, 1, 2, 0, 2, 3}) quadIndices_.push_back(q * 4 + i);
  const DrawVertex* v = &list_.vertices()[item.first];
  auto geometry = [&](int from, int to) {  // quads [from, to) in one call
    if (to <= from) return;
    const DrawVertex* f = v + from * 4;
    SDL_RenderGeometryRaw(renderer_, texture, &f->x, sizeof(DrawVertex),
                          reinterpret_cast<const SDL_Color*>(&f->r), sizeof(DrawVertex), &f->u,
                          sizeof(DrawVertex), (to - from) * 4, quadIndices_.data(), (to - from) * 6,
                          sizeof(int));
  };
  if (!software_) {
    geometry(0, quads);
    return;
  }
  if (blitter_.isOpaque(texture)) {
    bool seeThrough = false;
    for (size_t i = 0; i < item.count && !seeThrough; ++i) seeThrough = v[i].a != 255;
    SDL_SetTextureBlendMode(texture, seeThrough ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }
  int run = 0;
  DrawVertex snapped[4];
  for (int q = 0; q < quads; ++q) {
    if (region && quads > 1) {
      // A burst drawn into one of several regions: only its particles there (a turned one is
      // rasterised whole, whatever the clip, once for every region it is drawn in).
      const DrawVertex* c = v + q * 4;
      float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
      for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, c[k].x);
        x1 = std::max(x1, c[k].x);
        y0 = std::min(y0, c[k].y);
        y1 = std::max(y1, c[k].y);
      }
      PixelRect quad{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                     static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
      if (item.particles) quad = quad.united(turnedBounds(texture, c));
      if (!region->intersects(quad)) {
        geometry(run, q);
        run = q + 1;
        continue;
      }
    }
    if (blitter_.pixelPlaced(texture, v + q * 4, snapped)) {
      geometry(run, q);
      if (blitter_.isScaled(texture, snapped))
        blitter_.drawScaled(texture, snapped);
      else if (snapped[0].a == 255 && !blitter_.isOpaque(texture) && blitter_.drawLayer(texture, snapped)) {
        // a large see-through layer, by its tiles
      } else if (snapped[0].a == 255 || !blitter_.outputSurface() || !blitter_.blendFaded(texture, snapped)) {
        SDL_RenderGeometryRaw(renderer_, texture, &snapped[0].x, sizeof(DrawVertex),
                              reinterpret_cast<const SDL_Color*>(&snapped[0].r), sizeof(DrawVertex),
                              &snapped[0].u, sizeof(DrawVertex), 4, quadIndices_.data(), 6, sizeof(int));
      }
    } else if (blitter_.isMirroredRect(v + q * 4)) {
      geometry(run, q);
      blitter_.blitMirrored(texture, v + q * 4);
    } else if (item.particles && !turnedBounds(texture, v + q * 4).empty()) {
      // A turned particle: from its turned copy, never SDL's triangles.
      geometry(run, q);
      if (!blitter_.drawTurned(texture, v + q * 4)) geometry(q, q + 1);
    } else if (v[q * 4].a != 255 && blitter_.outputSurface()) {
      geometry(run, q);
      if (!blitter_.blendFaded(texture, v + q * 4)) drawSplit(texture, v + q * 4);
    } else {
      geometry(run, q);
      drawSplit(texture, v + q * 4);
    }
    run = q + 1;
  }
  geometry(run, quads);
}

void SdlRenderer::drawSplit(SDL_Texture* texture, const DrawVertex* c) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const float spanU = std::max({std::abs(c[1].u - c[0].u), std::abs(c[2].u - c[3].u)}) * float(w);
  const float spanV = std::max({std::abs(c[3].v - c[0].v), std::abs(c[2].v - c[1].v)}) * float(h);
  const int across = std::max(1, static_cast<int>(std::ceil(spanU / SPLIT_TEXELS)));
  const int down = std::max(1, static_cast<int>(std::ceil(spanV / SPLIT_TEXELS)));
  // A point of the quad at (s, t) of its width and height: corners top-left, top-right,
  // bottom-right, bottom-left; position, colour and picture place alike.
  auto at = [c](float s, float t) {
    auto mix = [](float a, float b, float k) { return a + (b - a) * k; };
    auto mix8 = [](uint8_t a, uint8_t b, float k) {
      return static_cast<uint8_t>(std::lround(float(a) + (float(b) - float(a)) * k));
    };
    auto edge = [&](const DrawVertex& a, const DrawVertex& b, float k) {
      return DrawVertex{mix(a.x, b.x, k),  mix(a.y, b.y, k),  mix8(a.r, b.r, k), mix8(a.g, b.g, k),
                        mix8(a.b, b.b, k), mix8(a.a, b.a, k), mix(a.u, b.u, k),  mix(a.v, b.v, k)};
    };
    return edge(edge(c[0], c[1], s), edge(c[3], c[2], s), t);
  };
  DrawVertex piece[4];
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < down; ++j) {
      const float s0 = float(i) / float(across), s1 = float(i + 1) / float(across);
      const float t0 = float(j) / float(down), t1 = float(j + 1) / float(down);
      piece[0] = at(s0, t0), piece[1] = at(s1, t0), piece[2] = at(s1, t1), piece[3] = at(s0, t1);
      SDL_RenderGeometryRaw(renderer_, texture, &piece[0].x, sizeof(DrawVertex),
                            reinterpret_cast<const SDL_Color*>(&piece[0].r), sizeof(DrawVertex), &piece[0].u,
                            sizeof(DrawVertex), 4, quadIndices_.data(), 6, sizeof(int));
    }
}

}  // namespace engine
