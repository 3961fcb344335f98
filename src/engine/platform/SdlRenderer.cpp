#include "engine/platform/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

// Pixels the background workers hold (being rasterised, or waiting for their upload a frame
// away) stay under this: the start's peak of memory does not grow with the pictures.
constexpr size_t BACKGROUND_PIXEL_BUDGET = size_t(16) << 20;

SDL_Surface* rasteriseFile(const Sprite& sprite, int width, int height) {
  if (sprite.broken) {  // found unreadable as it was loaded: the placeholder, not a partial picture
    SDL_SetError("the file is broken");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFile(sprite.file.string().c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* surface = sprite.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  return surface;
}

// Whether every pixel is fully opaque (a background): the software renderer then copies it
// instead of blending it, which is the same picture for a fraction of the work.
bool isOpaque(SDL_Surface* surface) {
  if (!surface || !surface->format->Amask) return surface != nullptr;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  const SDL_PixelFormat* f = surface->format;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * f->BytesPerPixel, std::min<size_t>(4, f->BytesPerPixel));
      if ((pixel & f->Amask) != f->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

// Frames are kept in this format, and pictures are converted to it as they are loaded: a blit
// between two pictures of one format takes the blitters' fast paths (a copy of an opaque
// background is a plain copy of memory; a swizzle on every pixel costs twice as much).
constexpr Uint32 CANVAS_FORMAT = SdlRenderer::FRAME_FORMAT;

SDL_Surface* inCanvasFormat(SDL_Surface* surface) {
  if (!surface || surface->format->format == CANVAS_FORMAT) return surface;
  // A picture of four bytes a pixel is swizzled where it lies and handed to a surface of the
  // frame's format: no second copy of a 25 MB background on every rasterising worker at once.
  if (surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && !(surface->flags & SDL_PREALLOC) &&
      SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                        CANVAS_FORMAT, surface->pixels, surface->pitch) == 0) {
    SDL_Surface* same = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32,
                                                           surface->pitch, CANVAS_FORMAT);
    if (same) {
      // The pixels change owner: freed with the new surface, the way they were allocated.
      same->flags = (same->flags & ~SDL_PREALLOC) | (surface->flags & SDL_SIMD_ALIGNED);
      surface->flags |= SDL_PREALLOC;
      SDL_FreeSurface(surface);
      return same;
    }
    // Swizzled already: converted back where it lies, then copied as below.
    SDL_ConvertPixels(surface->w, surface->h, CANVAS_FORMAT, surface->pixels, surface->pitch, surface->format->format,
                      surface->pixels, surface->pitch);
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, CANVAS_FORMAT, 0);
  if (!converted) return surface;  // drawn all the same, only slower
  SDL_FreeSurface(surface);
  return converted;
}

size_t surfaceBytes(const SDL_Surface* surface) {
  return static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
}

bool readWhole(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = std::move(ss).str();
  return true;
}

}  // namespace

namespace {
// SDL shares one SDL_PixelFormat per format among all surfaces and makes it on first use, under
// a lock of its own inside libSDL2 that ThreadSanitizer cannot see. Made here on the main
// thread, before any picture worker starts, and kept for the run, each exists before a worker
// reads it.
void keepPixelFormats() {
  static const bool kept = [] {
    for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888,
                     SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB24,
                     SDL_PIXELFORMAT_BGR24})
      SDL_AllocFormat(f);
    return true;
  }();
  (void)kept;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer), resources_(resources), texts_(renderer, resources), blitter_(renderer) {
  keepPixelFormats();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) viewport_ = {0, 0, w, h};
  software_ = blitter_.software();
}

SdlRenderer::~SdlRenderer() {
  stopBackground();
  stopPrefetch();
  blitter_.dropScaledCopies(true);
  for (auto& [sprite, entry] : textures_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  if (placeholder_) SDL_DestroyTexture(placeholder_);
  if (canvas_) SDL_DestroyTexture(canvas_);
}

void SdlRenderer::setViewport(SDL_Rect view) { viewport_ = view; }


// ---- Sprites ---------------------------------------------------------------------------------

SDL_Surface* SdlRenderer::loadSurface(const Sprite& sprite, int width, int height, bool* stored) {
  SDL_Surface* surface = nullptr;
  bool inCache = !sprite.svg;  // a PNG is read from the assets again whenever it is needed
  bool rasterised = false;
  std::string bytes;
  if (!cache_ || !sprite.svg || sprite.broken || !readWhole(sprite.file, bytes)) {
    surface = rasteriseFile(sprite, width, height);
    rasterised = sprite.svg;
  } else if ((surface = cache_->load(bytes, width, height))) {
    if (!loadingDone_) ++cacheHits_;
    inCache = true;
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    // In the cache's format (the frame's) before it is stored: one copy of the pixels, not one
    // for the cache and another for drawing.
    surface = inCanvasFormat(surface);
    if (surface) inCache = cache_->store(bytes, surface, width, height);
    rasterised = true;
  }
  if (rasterised && surface && loadingDone_) ++rasterisedLate_;
  if (stored) *stored = cache_ && inCache;
  return surface;
}

bool SdlRenderer::inCache(const Sprite& sprite, int width, int height) const {
  if (!sprite.svg) return true;  // read from the assets whenever it is needed
  std::string bytes;
  return cache_ && readWhole(sprite.file, bytes) && cache_->has(bytes, width, height);
}

void SdlRenderer::targetSize(const Sprite& sprite, int& width, int& height) const {
  // The picture's natural size is in reference pixels (1280 x 720 to the safe area).
  const double scale = std::min(viewport_.h / static_cast<double>(Canvas::REFERENCE_HEIGHT),
                                viewport_.w / static_cast<double>(Canvas::REFERENCE_WIDTH));
  width = std::max(1, static_cast<int>(std::lround(sprite.width * scale)));
  height = std::max(1, static_cast<int>(std::lround(sprite.height * scale)));
}

std::vector<SdlRenderer::Job> SdlRenderer::jobsFor(const std::vector<const Sprite*>& sprites) const {
  std::vector<Job> jobs;
  for (const Sprite* sprite : sprites) {
    Job job;
    job.sprite = sprite;
    targetSize(*sprite, job.width, job.height);
    auto found = textures_.find(sprite);
    if (found != textures_.end() && found->second.texture &&
        (!sprite->svg || (found->second.width == job.width && found->second.height == job.height)))
      continue;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

bool SdlRenderer::prepare(World& world, int threads) {
  finishPreparing();
  threads_ = std::max(1, threads);
  const auto started = std::chrono::steady_clock::now();
  std::vector<const Sprite*> sprites;
  bool ok = true;
  for (const std::string& path : resources_.allSpritePaths()) {
    // Rasterised when a screen first shows it (read back as the screen is built); without a
    // cache every picture is prepared here.
    if (releasing() && resources_.deferred(path)) continue;
    const Sprite* sprite = resources_.sprite(path);  // main thread: Resources is not shared
    if (sprite)
      sprites.push_back(sprite);
    else
      ok = false;
  }
  std::vector<Job> jobs = jobsFor(sprites);
  ok = rasterise(jobs) && ok;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // Wall-clock figures stay out of a reproducible run's log.
  Log::info("drawing: " + std::to_string(jobs.size()) + " sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()) + " at view height " +
            std::to_string(viewport_.h));
  ready_ = total_ = static_cast<int>(textures_.size());
  loadingDone_ = true;
  prepareTexts(world);
  return ok;
}

void SdlRenderer::prepareTexts(World& world) {
  // The texts on screen now, so that the first frame has them.
  list_.build(world, mapping(world));
  for (const TextDraw& t : list_.texts()) texts_.textFor(t);
}

bool SdlRenderer::prepareInBackground(World& world, int threads) {
  finishPreparing();
  threads_ = std::max(1, threads);
  const auto started = std::chrono::steady_clock::now();
  // What the world holds now, shown or hidden (a popup of the loading screen), comes first.
  std::vector<const Sprite*> now;
  std::unordered_set<const Sprite*> inWorld;
  world.forEachInTreeOrder(
      [&](GameObject& o) {
        for (const Image* image : o.getComponents<Image>())
          for (const Sprite* s : {image->sprite, image->overrideSprite})
            if (s && resources_.hasSprite(s->path) && resources_.sprite(s->path) == s && inWorld.insert(s).second)
              now.push_back(s);
      },
      false);
  std::vector<const Sprite*> later;
  bool ok = true;
  for (const std::string& path : resources_.allSpritePaths()) {
    // Rasterised when a screen first shows it (read back as the screen is built); without a
    // cache every picture is prepared here.
    if (releasing() && resources_.deferred(path)) continue;
    const Sprite* sprite = resources_.sprite(path);
    if (!sprite)
      ok = false;
    else if (!inWorld.count(sprite))
      later.push_back(sprite);
  }
  std::vector<Job> first = jobsFor(now);
  ok = rasterise(first) && ok;

  auto background = std::make_unique<Background>();
  background->jobs = jobsFor(later);
  for (Job& job : background->jobs) job.keep = !releasing();
  total_ = static_cast<int>(textures_.size() + background->jobs.size());
  ready_ = static_cast<int>(textures_.size());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::info("drawing: " + std::to_string(first.size()) + " sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()) + " at view height " +
            std::to_string(viewport_.h) + ", " + std::to_string(background->jobs.size()) + " more loading");
  if (background->jobs.empty()) {
    loadingDone_ = true;
  } else {
    background->started = started;
    Background* b = background.get();
    auto work = [this, b] {
      for (;;) {
        const size_t i = b->next++;
        if (i >= b->jobs.size()) return;
        Job& job = b->jobs[i];
        if (!job.keep && inCache(*job.sprite, job.width, job.height)) {
          job.stored = true;  // ready as it is: an earlier start rasterised it
          ++cacheHits_;
        } else {
          // Pixels in hand (being made, or waiting for their upload) stay under a budget; one
          // picture always may go.
          const size_t need = static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 4;
          {
            std::unique_lock<std::mutex> lock(b->mutex);
            b->room.wait(lock, [b, need] {
              return b->stopping || b->inHand == 0 || b->inHand + need <= BACKGROUND_PIXEL_BUDGET;
            });
            if (b->stopping) return;
            b->inHand += need;
          }
          loadJob(job);
          std::lock_guard<std::mutex> lock(b->mutex);
          b->inHand -= need;
          if (job.surface) b->inHand += surfaceBytes(job.surface);  // until its upload
          b->room.notify_all();
        }
        std::lock_guard<std::mutex> lock(b->mutex);
        b->finished.push_back(i);
        b->landed.notify_one();
      }
    };
    const size_t workers = std::min(background->jobs.size(), static_cast<size_t>(threads_));
    for (size_t i = 0; i < workers; ++i) background->workers.emplace_back(work);
    background_ = std::move(background);
  }
  prepareTexts(world);
  return ok;
}

void SdlRenderer::uploadFinished(bool wait) {
  if (!background_) return;
  Background& b = *background_;
  // Uploaded as they land, also while waiting: the rasterised pixels never pile up in memory
  // next to their textures.
  std::vector<size_t> finished;
  do {
    {
      std::unique_lock<std::mutex> lock(b.mutex);
      if (wait) b.landed.wait(lock, [&b] { return !b.finished.empty() || b.uploaded == b.jobs.size(); });
      finished.clear();
      finished.swap(b.finished);
    }
    size_t freed = 0;
    for (size_t i : finished) {
      if (SDL_Surface* surface = b.jobs[i].surface) freed += surfaceBytes(surface);
      upload(b.jobs[i]);
      ++b.uploaded;
    }
    if (freed > 0) {
      std::lock_guard<std::mutex> lock(b.mutex);
      b.inHand -= freed;
      b.room.notify_all();
    }
  } while (wait && b.uploaded < b.jobs.size());
  ready_ = static_cast<int>(total_ - (b.jobs.size() - b.uploaded));
  if (b.uploaded < b.jobs.size()) return;
  for (std::thread& t : b.workers) t.join();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b.started).count();
  Log::info("drawing: " + std::to_string(b.jobs.size()) + " more sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()));
  background_.reset();
  ready_ = total_;
  loadingDone_ = true;
  if (cache_) cache_->prune();
}

void SdlRenderer::finishPreparing() { uploadFinished(true); }

void SdlRenderer::uploadReadyPictures() { uploadFinished(false); }

void SdlRenderer::stopBackground() {
  if (!background_) return;
  Background& b = *background_;
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.stopping = true;  // workers finish the picture in hand and stop
    b.room.notify_all();
  }
  for (std::thread& t : b.workers) t.join();
  for (Job& job : b.jobs)
    if (job.surface) SDL_FreeSurface(job.surface);
  background_.reset();
}

void SdlRenderer::onViewResized() {
  finishPreparing();
  dropPrefetched({});  // read at the old size
  std::vector<Job> jobs;
  for (auto& [sprite, entry] : textures_) {
    if (!sprite->svg) continue;
    Job job;
    job.sprite = sprite;
    targetSize(*sprite, job.width, job.height);
    if (job.width != entry.width || job.height != entry.height) jobs.push_back(std::move(job));
  }
  rasterise(jobs);
  // Text textures are keyed by pixel size: the old ones age out of the cache.
}

void SdlRenderer::loadJob(Job& job) {
  SDL_Surface* surface = loadSurface(*job.sprite, job.width, job.height, &job.stored);
  if (!surface) job.error = SDL_GetError();
  if (!job.keep && job.stored) {  // rasterised into the cache: nothing to hold
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  job.surface = inCanvasFormat(surface);
  job.opaque = isOpaque(job.surface);
}

bool SdlRenderer::rasterise(std::vector<Job>& jobs) {
  if (jobs.empty()) return true;
  // Rasterising is the whole cost; uploading must stay on the renderer's thread.
  std::atomic<size_t> next{0};
  auto work = [this, &jobs, &next] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      loadJob(jobs[i]);
    }
  };
  const size_t workers = std::min(jobs.size(), static_cast<size_t>(threads_));
  if (workers <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (size_t i = 0; i < workers; ++i) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }

  bool ok = true;
  for (Job& job : jobs) ok = upload(job) && ok;
  return ok;
}

bool SdlRenderer::upload(Job& job) {
  if (!job.keep && job.stored && !job.surface) return true;  // waits in the cache
  SDL_Texture* texture = job.surface ? blitter_.pictureTexture(job.surface) : nullptr;
  if (job.surface) {
    if (!texture) job.error = SDL_GetError();
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
  }
  if (!texture) {
    if (broken_.insert(job.sprite).second)
      Log::warning("sprite \"" + job.sprite->path + "\" cannot be drawn (" + job.error + "); it draws as a placeholder");
    return false;
  }
  install(job, texture);
  return true;
}

void SdlRenderer::install(Job& job, SDL_Texture* texture) {
  broken_.erase(job.sprite);
  if (releasing() && !job.stored) pinned_.insert(job.sprite);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SpriteTexture& entry = textures_[job.sprite];
  if (entry.texture) {
    blitter_.dropScaledCopies(true);
    blitter_.forget(entry.texture);
    SDL_DestroyTexture(entry.texture);
    pictureBytes_ -= textureBytes(entry);
  }
  if (job.opaque) blitter_.markOpaque(texture);
  damage_.reset();  // the old texture's address may come back for another picture
  entry.texture = texture;
  entry.width = job.width;
  entry.height = job.height;
  entry.wanted = walks_;
  pictureBytes_ += textureBytes(entry);
  peakPictureBytes_ = std::max(peakPictureBytes_, pictureBytes_);
}

size_t SdlRenderer::pixelBytes() const {
  size_t bytes = pictureBytes_ + prefetchBytes() + blitter_.scaledBytes();
  bytes += static_cast<size_t>(software_ ? outW_ : canvasW_) * static_cast<size_t>(software_ ? outH_ : canvasH_) * 4;
  bytes += texts_.pixelBytes();
  return bytes;
}

size_t SdlRenderer::textureBytes(const SpriteTexture& entry) {
  return static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
}

void SdlRenderer::keepWorldPictures(const World& world) {
  ++walks_;
  wantedJobs_.clear();
  auto want = [&](const Sprite* s) {
    if (!s || s->late) return;
    const Sprite* own = ownSprite(s);
    if (!own) return;
    auto found = textures_.find(own);
    if (found != textures_.end()) {
      found->second.wanted = walks_;
    } else if (!broken_.count(own)) {
      Job job;
      job.sprite = own;
      targetSize(*job.sprite, job.width, job.height);
      textures_[job.sprite].wanted = walks_;  // marks it taken; the upload fills it in
      wantedJobs_.push_back(job);
    }
  };
  world.forEachInTreeOrder(
      [&](GameObject& o) {
        for (const Image* image : o.getComponents<Image>()) {
          want(image->sprite);
          want(image->overrideSprite);
        }
        for (const ParticleSystem* particles : o.getComponents<ParticleSystem>()) want(particles->sprite);
      },
      true);
  // Room first, then the new screen's pictures: the two screens are never in memory at once.
  const int releasedBefore = released_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    const Sprite* sprite = it->first;
    if (it->second.wanted == walks_ || sprite->late || pinned_.count(sprite) || !it->second.texture) {
      ++it;
      continue;
    }
    blitter_.dropScaledCopies(true);
    blitter_.forget(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
    pictureBytes_ -= textureBytes(it->second);
    it = textures_.erase(it);
    ++released_;
    damage_.reset();
  }
  for (const Job& job : wantedJobs_) textures_.erase(job.sprite);
  // One at a time, each uploaded and freed before the next is read: the pixels in hand stay
  // one picture's, not a screen's.
  for (Job& job : wantedJobs_)
    if (!takePrefetched(job)) readBack(job);
  // A new screen, and it asked for what may follow it: what was read ahead for a screen that
  // did not come is given back (what the new one asks for again is kept).
  if (prefetch_ && !asked_.empty() && (!wantedJobs_.empty() || released_ != releasedBefore)) {
    std::unordered_set<const Sprite*> keep;
    for (const std::string& path : asked_)
      if (const Sprite* s = resources_.hasSprite(path) ? ownSprite(resources_.sprite(path)) : nullptr) keep.insert(s);
    dropPrefetched(keep);
  }
  if (!wantedJobs_.empty() || released_ != releasedBefore) {
    char line[160];
    // How many were read ahead depends on the workers' speed: counted (picturesPrefetched), not
    // logged, so that a headless run's log is the same every time.
    std::snprintf(line, sizeof line, "drawing: %zu pictures in memory (%.1f MB): %zu read from the cache, %d given back",
                  textures_.size(), static_cast<double>(pictureBytes_) / (1024.0 * 1024.0), wantedJobs_.size(),
                  released_ - releasedBefore);
    Log::info(line);
  }
}

void SdlRenderer::readBack(Job& job) {
  ++readDuringPlay_;
  if (readIntoTexture(job)) return;
  loadJob(job);
  upload(job);
}

bool SdlRenderer::readIntoTexture(Job& job) {
  // On the software renderer a streaming texture's pixels are plain memory: the cache unpacks
  // into them, and a screen's largest picture is never in hand twice (read, then copied).
  if (!software_ || !cache_ || !job.sprite->svg) return false;
  std::string svg;
  std::filesystem::path file;
  if (!readWhole(job.sprite->file, svg) || !cache_->readFile(svg, job.width, job.height, job.packed, file)) return false;
  job.opaque = PictureCache::opaque(job.packed.data(), job.packed.size());
  SDL_Texture* texture = unpackedTexture(job);
  job.packed.clear();
  if (!texture) return false;
  job.stored = true;
  install(job, texture);
  return true;
}

SDL_Texture* SdlRenderer::unpackedTexture(const Job& job) {
  // At the size the rasteriser made it, which may be a pixel or a few off the size asked.
  int w = 0, h = 0;
  if (!PictureCache::pictureSize(job.packed.data(), job.packed.size(), w, h) ||
      !PictureCache::closeTo(w, h, job.width, job.height))
    return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, FRAME_FORMAT, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = PictureCache::decodeInto(job.packed.data(), job.packed.size(), w, h, pixels, pitch);
    SDL_UnlockTexture(texture);
  }
  if (!ok) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

SDL_Texture* SdlRenderer::aheadTexture(Job& job) {
  SDL_Texture* texture = nullptr;
  if (!job.packed.empty()) {
    texture = unpackedTexture(job);
    job.packed.clear();
    job.packed.shrink_to_fit();
  } else if (job.surface) {
    texture = blitter_.pictureTexture(job.surface);
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
  }
  return texture;
}

// ---- Reading ahead ----------------------------------------------------------------------------

void SdlRenderer::prefetch(const std::vector<std::string>& spritePaths) {
  asked_.insert(asked_.end(), spritePaths.begin(), spritePaths.end());
}

size_t SdlRenderer::prefetchBudget() const {
  const size_t view = static_cast<size_t>(viewport_.w) * static_cast<size_t>(viewport_.h) * 4;
  const size_t own = prefetchBudgetSet_ ? prefetchBudgetSet_ : PREFETCH_VIEWS * view;
  const size_t all = pictureBudget();
  return std::min(own, all > pictureBytes_ ? all - pictureBytes_ : 0);
}

size_t SdlRenderer::pictureBudget() const {
  if (pictureBudgetSet_) return pictureBudgetSet_;
  return PICTURE_VIEWS * static_cast<size_t>(viewport_.w) * static_cast<size_t>(viewport_.h) * 4;
}

void SdlRenderer::updatePrefetchBudget() {
  if (!prefetch_) return;
  const size_t budget = prefetchBudget();
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  if (budget == prefetch_->budget) return;
  // Less room: what is held stays (it is shown soon or given back), nothing more is read.
  prefetch_->budget = budget;
  prefetch_->wake.notify_all();
}

size_t SdlRenderer::prefetchBytes() const {
  if (!prefetch_) return 0;
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  return prefetch_->held;
}

size_t SdlRenderer::peakPrefetchBytes() const {
  if (!prefetch_) return 0;
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  return prefetch_->peak;
}

void SdlRenderer::startAsked() {
  if (asked_.empty()) return;
  std::vector<std::string> asked;
  asked.swap(asked_);
  if (!prefetch_) {
    prefetch_ = std::make_unique<Prefetch>();
    for (int i = 0; i < PREFETCH_THREADS; ++i) prefetch_->workers.emplace_back([this] { prefetchWorker(); });
  }
  Prefetch& p = *prefetch_;
  std::lock_guard<std::mutex> lock(p.mutex);
  p.budget = prefetchBudget();
  for (const std::string& path : asked) {
    if (!resources_.hasSprite(path)) continue;
    const Sprite* sprite = ownSprite(resources_.sprite(path));  // main thread: Resources is not shared
    if (!sprite || sprite->late || broken_.count(sprite) || p.ahead.count(sprite)) continue;
    auto shown = textures_.find(sprite);
    if (shown != textures_.end() && shown->second.texture) continue;  // in memory already
    Ahead a;
    a.job.sprite = sprite;
    targetSize(*sprite, a.job.width, a.job.height);
    a.bytes = static_cast<size_t>(a.job.width) * static_cast<size_t>(a.job.height) * 4;
    if (a.bytes > p.budget) continue;  // no room beside the screen on show: read when shown
    p.ahead.emplace(sprite, std::move(a));
    p.queue.push_back(sprite);
  }
  p.wake.notify_all();
}

void SdlRenderer::prefetchWorker() {
  Prefetch& p = *prefetch_;
  std::unique_lock<std::mutex> lock(p.mutex);
  for (;;) {
    // The first one asked for that fits the budget.
    Ahead* next = nullptr;
    p.wake.wait(lock, [&] {
      if (p.stopping) return true;
      for (auto it = p.queue.begin(); it != p.queue.end();) {
        auto found = p.ahead.find(*it);
        if (found == p.ahead.end() || found->second.state != Ahead::State::Queued) {
          it = p.queue.erase(it);  // taken or given back meanwhile
          continue;
        }
        if (p.held + found->second.bytes <= p.budget) {
          next = &found->second;
          p.queue.erase(it);
          return true;
        }
        ++it;
      }
      return false;
    });
    if (p.stopping) return;
    next->state = Ahead::State::Reading;
    const size_t bytes = next->bytes;
    p.held += bytes;
    p.peak = std::max(p.peak, p.held);
    ++p.reading;
    Job job = next->job;  // the entry stays where it is (the map is node based) but is read apart
    lock.unlock();
    job.keep = true;
    // The packed bytes only, where the texture can take the pixels straight from them; else
    // (no cache file: rasterised) the picture itself.
    std::string svg;
    std::filesystem::path file;
    const bool packed = software_ && job.sprite->svg && readWhole(job.sprite->file, svg) &&
                        cache_->readFile(svg, job.width, job.height, job.packed, file);
    if (packed) {
      job.stored = true;
      job.opaque = PictureCache::opaque(job.packed.data(), job.packed.size());
    } else {
      job.packed.clear();
      loadJob(job);
    }
    lock.lock();
    --p.reading;
    auto found = p.ahead.find(job.sprite);
    if (found == p.ahead.end() || found->second.dropped) {
      if (job.surface) SDL_FreeSurface(job.surface);
      job.packed.clear();
      if (found != p.ahead.end()) p.ahead.erase(found);
      p.held -= bytes;
    } else {
      found->second.job = job;
      found->second.state = Ahead::State::Read;
    }
    p.read.notify_all();
    p.wake.notify_all();
  }
}

void SdlRenderer::uploadPrefetched() {
  if (!prefetch_) return;
  Prefetch& p = *prefetch_;
  size_t bytes = 0;
  for (;;) {
    Job job;
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      Ahead* ready = nullptr;
      for (auto& [sprite, a] : p.ahead)
        if (a.state == Ahead::State::Read && (bytes == 0 || bytes + a.bytes <= PREFETCH_UPLOAD_BYTES)) {
          ready = &a;
          break;
        }
      if (!ready) return;
      job = std::move(ready->job);
      ready->job.surface = nullptr;
      // Made outside the lock; the entry stays Read meanwhile, and only this thread moves it on.
      bytes += ready->bytes;
    }
    SDL_Texture* texture = aheadTexture(job);
    std::lock_guard<std::mutex> lock(p.mutex);
    auto found = p.ahead.find(job.sprite);
    if (!texture) {  // could not be read: it is read (and its fault told) when shown
      p.held -= found->second.bytes;
      p.ahead.erase(found);
      continue;
    }
    found->second.texture = texture;
    found->second.job.sprite = job.sprite;
    found->second.job.opaque = job.opaque;
    found->second.job.stored = job.stored;
    found->second.state = Ahead::State::Uploaded;
  }
}

bool SdlRenderer::takePrefetched(Job& job) {
  if (!prefetch_) return false;
  Prefetch& p = *prefetch_;
  std::unique_lock<std::mutex> lock(p.mutex);
  auto found = p.ahead.find(job.sprite);
  if (found == p.ahead.end()) return false;
  if (found->second.state == Ahead::State::Queued) {  // not begun: read now, as without it
    p.ahead.erase(found);
    return false;
  }
  // The screen opened before its picture was read: wait for the worker at it.
  p.read.wait(lock, [&] {
    found = p.ahead.find(job.sprite);
    return found == p.ahead.end() || found->second.state != Ahead::State::Reading;
  });
  if (found == p.ahead.end()) return false;
  Ahead a = std::move(found->second);
  p.ahead.erase(found);
  p.held -= a.bytes;
  p.wake.notify_all();
  lock.unlock();
  SDL_Texture* texture = a.texture;
  if (a.state == Ahead::State::Read) {
    texture = aheadTexture(a.job);
  }
  if (!texture) return false;
  job.opaque = a.job.opaque;
  job.stored = a.job.stored;
  ++readDuringPlay_;
  ++prefetchTaken_;
  install(job, texture);
  return true;
}

void SdlRenderer::dropPrefetched(const std::unordered_set<const Sprite*>& keep) {
  if (!prefetch_) return;
  Prefetch& p = *prefetch_;
  std::vector<SDL_Texture*> textures;
  std::vector<SDL_Surface*> surfaces;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    for (auto it = p.ahead.begin(); it != p.ahead.end();) {
      Ahead& a = it->second;
      if (keep.count(it->first)) {
        ++it;
        continue;
      }
      if (a.state == Ahead::State::Reading) {  // the worker gives it back when done
        a.dropped = true;
        ++it;
        continue;
      }
      if (a.state != Ahead::State::Queued) p.held -= a.bytes;
      if (a.texture) textures.push_back(a.texture);
      if (a.job.surface) surfaces.push_back(a.job.surface);
      it = p.ahead.erase(it);
    }
    p.wake.notify_all();
  }
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
}

void SdlRenderer::waitForPrefetch() {
  startAsked();
  if (!prefetch_) return;
  Prefetch& p = *prefetch_;
  std::unique_lock<std::mutex> lock(p.mutex);
  // Done when no worker is at a picture and nothing queued fits.
  p.read.wait(lock, [&] {
    if (p.reading > 0) return false;
    for (const auto& [sprite, a] : p.ahead)
      if (a.state == Ahead::State::Queued && p.held + a.bytes <= p.budget) return false;
    return true;
  });
}

void SdlRenderer::stopPrefetch() {
  if (!prefetch_) return;
  {
    std::lock_guard<std::mutex> lock(prefetch_->mutex);
    prefetch_->stopping = true;
    prefetch_->wake.notify_all();
  }
  for (std::thread& t : prefetch_->workers) t.join();
  for (auto& [sprite, a] : prefetch_->ahead) {
    if (a.texture) SDL_DestroyTexture(a.texture);
    if (a.job.surface) SDL_FreeSurface(a.job.surface);
  }
  prefetch_.reset();
}

SDL_Texture* SdlRenderer::placeholder() {
  if (placeholder_) return placeholder_;
  constexpr int SIDE = 16, CELL = 4;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIDE, SIDE, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < SIDE; ++y)
    for (int x = 0; x < SIDE; ++x) {
      const bool magenta = ((x / CELL) + (y / CELL)) % 2 == 0;
      auto* px = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4) + x;
      *px = magenta ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 255, 255, 255, 255);
    }
  placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
  return placeholder_;
}

const Sprite* SdlRenderer::ownSprite(const Sprite* sprite) {
  if (!sprite) return nullptr;  // refused by the resources (logged there)
  auto own = aliases_.find(sprite);
  if (own == aliases_.end())
    // A sprite of another Resources object: the same picture if the path is the same.
    own = aliases_.emplace(sprite, resources_.hasSprite(sprite->path) ? resources_.sprite(sprite->path) : nullptr).first;
  return own->second;
}

SDL_Texture* SdlRenderer::spriteTexture(const Sprite* sprite) {
  auto found = textures_.find(sprite);
  if (found != textures_.end()) return found->second.texture;
  if (sprite->late) return lateTexture(sprite);
  if (broken_.count(sprite)) return placeholder();
  const Sprite* own = ownSprite(sprite);
  if (own && own != sprite) {
    auto ownTexture = textures_.find(own);
    if (ownTexture != textures_.end()) return ownTexture->second.texture;
  }
  if (background_) return nullptr;  // still loading: it lands in a later frame
  if (own && releasing() && loadingDone_ && !broken_.count(own)) {
    // Given back earlier, or not yet asked for (a picture a screen switches to): read from the
    // cache, where loading left it.
    Job job;
    job.sprite = own;
    targetSize(*own, job.width, job.height);
    readBack(job);
    auto loaded = textures_.find(own);
    if (loaded != textures_.end()) return loaded->second.texture;
  }
  if (broken_.count(own ? own : sprite)) return placeholder();
  if (warned_.insert(sprite).second)
    Log::warning("sprite \"" + sprite->path + "\" was not prepared for drawing; it draws as a placeholder");
  return placeholder();
}

SDL_Texture* SdlRenderer::lateTexture(const Sprite* sprite) {
  int& tries = lateTries_[sprite];
  if (tries >= LATE_TRIES) return nullptr;
  // Read as a regular file of a photo's size only (never a pipe that blocks); a photo is written
  // whole and renamed into place, so one that is there but does not decode will not mend: it is
  // tried once, not at every frame. Until it is there, it is looked for a few seconds.
  std::string bytes;
  const atomic_file::ReadOutcome read = atomic_file::read(sprite->file, LATE_MAX_BYTES, bytes);
  SDL_Surface* surface = nullptr;
  if (read) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  }
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!texture) {
    const bool there = read.fault != atomic_file::ReadFault::Missing;
    if (there) tries = LATE_TRIES - 1;
    if (++tries == LATE_TRIES)
      Log::warning("picture \"" + sprite->path + "\" cannot be drawn: " + sprite->file.string() + ": " +
                   (read ? std::string(IMG_GetError()) : there ? std::string("not a picture file") : std::string("not there")));
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SpriteTexture& entry = textures_[sprite];
  entry.texture = texture;
  damage_.reset();
  SDL_QueryTexture(texture, nullptr, nullptr, &entry.width, &entry.height);
  pictureBytes_ += textureBytes(entry);
  peakPictureBytes_ = std::max(peakPictureBytes_, pictureBytes_);
  lateTries_.erase(sprite);
  Log::info("drawing: picture \"" + sprite->path + "\" loaded during play");
  return texture;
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

SDL_Texture* SdlRenderer::canvas(int outW, int outH) {
  if (canvasFailed_) return nullptr;
  if (canvas_ && canvasW_ == outW && canvasH_ == outH) return canvas_;
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = SDL_CreateTexture(renderer_, CANVAS_FORMAT, SDL_TEXTUREACCESS_TARGET, outW, outH);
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
      texture = item.count >= 4 ? spriteTexture(item.sprite) : nullptr;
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
          d.whole = upright && (std::fabs(w - srcW) > 0.01f || std::fabs(h - srcH) > 0.01f) && !blitter_.canScaleCopy(texture, c);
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
        d.whole = software_ && upright && (std::fabs(corners[1].position.x - corners[0].position.x - tex->width) > 0.01f ||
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
    // An item of many upright quads (a burst of hearts) changes quad by quad: each is its own
    // part of the damage, or hearts flying apart over the screen would make one box over all of
    // them and redraw the whole view frame after frame. Turned ones (confetti) stay one box: the
    // software renderer rasterises a turned quad whole in every region it is drawn in, which
    // cost more than the pixels the regions saved.
    bool upright = item.kind == DrawKind::Quads && texture && item.count > 4 && !d.whole;
    for (size_t q = 0; upright && q + 4 <= item.count; q += 4) {
      const DrawVertex* c = &list_.vertices()[item.first + q];
      upright = std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[1].x - c[2].x) < 1e-3f;
    }
    if (upright) {
      const DrawVertex* v = &list_.vertices()[item.first];
      for (size_t q = 0; q + 4 <= item.count; q += 4) {
        bound(&v[q].x, 4, sizeof(DrawVertex));
        DamageItem part;
        part.key = hashBytes(v + q, 4 * sizeof(DrawVertex), hashBytes(&texture, sizeof texture, 2));
        part.bounds = PixelRect{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                                static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2}
                          .clipped(view);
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
  if (releasing() && loadingDone_ &&
      (world.objectCount() != walkedObjects_ || world.activeSceneIndex() != walkedScene_)) {
    walkedObjects_ = world.objectCount();
    walkedScene_ = world.activeSceneIndex();
    keepWorldPictures(world);
  }
  if (releasing() && loadingDone_) {
    startAsked();
    updatePrefetchBudget();
    uploadPrefetched();
  }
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
  const std::vector<PixelRect>& regions = damage_.update(damageParts_, view);
  lastRedrawShare_ = 0;
  for (const PixelRect& r : regions) lastRedrawShare_ += static_cast<double>(r.area()) / std::max(1LL, view.area());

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
    SDL_RenderGeometryRaw(renderer_, texture, &f->x, sizeof(DrawVertex), reinterpret_cast<const SDL_Color*>(&f->r),
                          sizeof(DrawVertex), &f->u, sizeof(DrawVertex), (to - from) * 4, quadIndices_.data(),
                          (to - from) * 6, sizeof(int));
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
      const PixelRect quad{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                           static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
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
      else if (snapped[0].a == 255 || !blitter_.outputSurface() || !blitter_.blendFaded(texture, snapped))
        SDL_RenderGeometryRaw(renderer_, texture, &snapped[0].x, sizeof(DrawVertex),
                              reinterpret_cast<const SDL_Color*>(&snapped[0].r), sizeof(DrawVertex), &snapped[0].u,
                              sizeof(DrawVertex), 4, quadIndices_.data(), 6, sizeof(int));
    } else if (blitter_.isMirroredRect(v + q * 4)) {
      geometry(run, q);
      blitter_.blitMirrored(texture, v + q * 4);
    } else if (v[q * 4].a != 255 && blitter_.outputSurface()) {
      geometry(run, q);
      if (!blitter_.blendFaded(texture, v + q * 4)) geometry(q, q + 1);
    } else {
      continue;
    }
    run = q + 1;
  }
  geometry(run, quads);
}

}  // namespace engine
