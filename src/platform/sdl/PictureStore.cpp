#include "platform/sdl/PictureStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SoftwareBlitter.h"

namespace engine {

namespace {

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
    const auto* row =
        reinterpret_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * f->BytesPerPixel,
                  std::min<size_t>(4, f->BytesPerPixel));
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
constexpr Uint32 CANVAS_FORMAT = PictureCache::FORMAT;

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
    SDL_ConvertPixels(surface->w, surface->h, CANVAS_FORMAT, surface->pixels, surface->pitch,
                      surface->format->format, surface->pixels, surface->pitch);
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, CANVAS_FORMAT, 0);
  if (!converted) return surface;  // drawn all the same, only slower
  SDL_FreeSurface(surface);
  return converted;
}

size_t surfaceBytes(const SDL_Surface* surface) {
  return static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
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
                     SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                     SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24})
      SDL_AllocFormat(f);
    return true;
  }();
  (void)kept;
}
}  // namespace

PictureStore::PictureStore(SDL_Renderer* renderer, Resources& resources, SoftwareBlitter& blitter)
    : renderer_(renderer), resources_(resources), blitter_(blitter) {
  keepPixelFormats();
}

PictureStore::~PictureStore() {
  stopBackground();
  stopPrefetch();
  emptyPool();
  blitter_.dropScaledCopies(true);
  for (auto& [sprite, entry] : textures_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  if (placeholder_) SDL_DestroyTexture(placeholder_);
}

bool PictureStore::readWhole(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = std::move(ss).str();
  return true;
}

PictureStats PictureStore::stats() const {
  PictureStats s;
  s.ready = ready_;
  s.total = total_;
  s.cacheHits = cacheHits_;
  s.rasterisedLate = rasterisedLate_;
  s.readDuringPlay = readDuringPlay_;
  s.released = released_;
  s.prefetched = prefetchTaken_;
  s.pictureBytes = pictureBytes_;
  s.peakPictureBytes = peakPictureBytes_;
  s.prefetchBytes = prefetchBytes();
  s.peakPrefetchBytes = peakPrefetchBytes();
  return s;
}

void PictureStore::beginFrame(const World& world) {
  if (!releasing() || !loadingDone_) return;
  if (world.objectCount() != walkedObjects_ || world.activeSceneIndex() != walkedScene_) {
    walkedObjects_ = world.objectCount();
    walkedScene_ = world.activeSceneIndex();
    keepWorldPictures(world);
  }
  startAsked();
  updatePrefetchBudget();
  uploadPrefetched();
}

// ---- Sprites ---------------------------------------------------------------------------------

SDL_Surface* PictureStore::loadSurface(const Sprite& sprite, int width, int height, bool* stored) {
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

bool PictureStore::inCache(const Sprite& sprite, int width, int height) const {
  if (!sprite.svg) return true;  // read from the assets whenever it is needed
  std::string bytes;
  return cache_ && readWhole(sprite.file, bytes) && cache_->has(bytes, width, height);
}

void PictureStore::targetSize(const Sprite& sprite, int& width, int& height) const {
  // The picture's natural size is in reference pixels (1280 x 720 to the safe area).
  const double scale = std::min(view_.h / static_cast<double>(Canvas::REFERENCE_HEIGHT),
                                view_.w / static_cast<double>(Canvas::REFERENCE_WIDTH));
  width = std::max(1, static_cast<int>(std::lround(sprite.width * scale)));
  height = std::max(1, static_cast<int>(std::lround(sprite.height * scale)));
}

std::vector<PictureStore::Job> PictureStore::jobsFor(const std::vector<const Sprite*>& sprites) const {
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

bool PictureStore::prepare(int threads) {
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
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // Wall-clock figures stay out of a reproducible run's log.
  Log::info("drawing: " + std::to_string(jobs.size()) + " sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()) +
            " at view height " + std::to_string(view_.h));
  ready_ = total_ = static_cast<int>(textures_.size());
  loadingDone_ = true;
  return ok;
}

bool PictureStore::prepareInBackground(World& world, int threads) {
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
            if (s && resources_.hasSprite(s->path) && resources_.sprite(s->path) == s &&
                inWorld.insert(s).second)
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
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::info("drawing: " + std::to_string(first.size()) + " sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()) +
            " at view height " + std::to_string(view_.h) + ", " + std::to_string(background->jobs.size()) +
            " more loading");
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
  return ok;
}

void PictureStore::uploadFinished(bool wait) {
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
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b.started).count();
  Log::info("drawing: " + std::to_string(b.jobs.size()) + " more sprites ready" +
            (logTimes_ ? " in " + std::to_string(static_cast<int>(ms)) + " ms" : std::string()));
  background_.reset();
  ready_ = total_;
  loadingDone_ = true;
  if (cache_) cache_->prune();
}

void PictureStore::finishPreparing() { uploadFinished(true); }

void PictureStore::uploadReadyPictures() { uploadFinished(false); }

void PictureStore::stopBackground() {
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

void PictureStore::onViewResized() {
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

void PictureStore::loadJob(Job& job) {
  SDL_Surface* surface = loadSurface(*job.sprite, job.width, job.height, &job.stored);
  if (!surface) job.error = SDL_GetError();
  if (!job.keep && job.stored) {  // rasterised into the cache: nothing to hold
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  job.surface = inCanvasFormat(surface);
  job.opaque = isOpaque(job.surface);
}

bool PictureStore::rasterise(std::vector<Job>& jobs) {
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

bool PictureStore::upload(Job& job) {
  if (!job.keep && job.stored && !job.surface) return true;  // waits in the cache
  SDL_Texture* texture = job.surface ? blitter_.pictureTexture(job.surface) : nullptr;
  if (job.surface) {
    if (!texture) job.error = SDL_GetError();
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
  }
  if (!texture) {
    if (broken_.insert(job.sprite).second)
      Log::warning("sprite \"" + job.sprite->path + "\" cannot be drawn (" + job.error +
                   "); it draws as a placeholder");
    return false;
  }
  install(job, texture);
  return true;
}

void PictureStore::install(Job& job, SDL_Texture* texture) {
  broken_.erase(job.sprite);
  if (releasing() && !job.stored) pinned_.insert(job.sprite);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SpriteTexture& entry = textures_[job.sprite];
  if (entry.texture) {
    blitter_.dropScaledCopies(true);
    giveBack(entry.texture);
    pictureBytes_ -= textureBytes(entry);
  }
  if (job.opaque) blitter_.markOpaque(texture);
  changed_ = true;  // the old texture's address may come back for another picture
  entry.texture = texture;
  entry.width = job.width;
  entry.height = job.height;
  entry.wanted = walks_;
  pictureBytes_ += textureBytes(entry);
  peakPictureBytes_ = std::max(peakPictureBytes_, pictureBytes_);
}

size_t PictureStore::textureBytes(const SpriteTexture& entry) {
  return static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
}

void PictureStore::keepWorldPictures(const World& world) {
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
  pooling_ = blitter_.software();
  for (auto it = textures_.begin(); it != textures_.end();) {
    const Sprite* sprite = it->first;
    if (it->second.wanted == walks_ || sprite->late || pinned_.count(sprite) || !it->second.texture) {
      ++it;
      continue;
    }
    blitter_.dropScaledCopies(true);
    giveBack(it->second.texture);
    pictureBytes_ -= textureBytes(it->second);
    it = textures_.erase(it);
    ++released_;
    changed_ = true;
  }
  for (const Job& job : wantedJobs_) textures_.erase(job.sprite);
  // Only what the new pictures can take waits in the pool; the rest goes now, before they are
  // read, as it went before there was a pool.
  std::vector<bool> matched(wantedJobs_.size(), false);
  for (size_t i = 0; i < pool_.size();) {
    bool fits = false;
    for (size_t j = 0; j < wantedJobs_.size() && !fits; ++j)
      if (!matched[j] && PictureCache::closeTo(pool_[i].w, pool_[i].h, wantedJobs_[j].width, wantedJobs_[j].height))
        fits = matched[j] = true;
    if (fits) {
      ++i;
      continue;
    }
    SDL_DestroyTexture(pool_[i].texture);
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // One at a time, each uploaded and freed before the next is read: the pixels in hand stay
  // one picture's, not a screen's.
  for (Job& job : wantedJobs_)
    if (!takePrefetched(job)) readBack(job);
  emptyPool();
  // A new screen, and it asked for what may follow it: what was read ahead for a screen that
  // did not come is given back (what the new one asks for again is kept).
  if (prefetch_ && !asked_.empty() && (!wantedJobs_.empty() || released_ != releasedBefore)) {
    std::unordered_set<const Sprite*> keep;
    for (const std::string& path : asked_)
      if (const Sprite* s = resources_.hasSprite(path) ? ownSprite(resources_.sprite(path)) : nullptr)
        keep.insert(s);
    dropPrefetched(keep);
  }
  if (!wantedJobs_.empty() || released_ != releasedBefore) {
    char line[160];
    // How many were read ahead depends on the workers' speed: counted (picturesPrefetched), not
    // logged, so that a headless run's log is the same every time.
    std::snprintf(line, sizeof line,
                  "drawing: %zu pictures in memory (%.1f MB): %zu read from the cache, %d given back",
                  textures_.size(), static_cast<double>(pictureBytes_) / (1024.0 * 1024.0),
                  wantedJobs_.size(), released_ - releasedBefore);
    Log::info(line);
  }
}

void PictureStore::readBack(Job& job) {
  ++readDuringPlay_;
  if (readIntoTexture(job)) return;
  loadJob(job);
  upload(job);
}

bool PictureStore::readIntoTexture(Job& job) {
  // On the software renderer a streaming texture's pixels are plain memory: the cache unpacks
  // into them, and a screen's largest picture is never in hand twice (read, then copied).
  if (!blitter_.software() || !cache_ || !job.sprite->svg) return false;
  std::string svg;
  std::filesystem::path file;
  if (!readWhole(job.sprite->file, svg) || !cache_->readFile(svg, job.width, job.height, job.packed, file))
    return false;
  job.opaque = PictureCache::opaque(job.packed.data(), job.packed.size());
  SDL_Texture* texture = unpackedTexture(job);
  job.packed.clear();
  if (!texture) return false;
  job.stored = true;
  install(job, texture);
  return true;
}

SDL_Texture* PictureStore::unpackedTexture(const Job& job) {
  // At the size the rasteriser made it, which may be a pixel or a few off the size asked.
  int w = 0, h = 0;
  if (!PictureCache::pictureSize(job.packed.data(), job.packed.size(), w, h) ||
      !PictureCache::closeTo(w, h, job.width, job.height))
    return nullptr;
  SDL_Texture* texture = streamingTexture(w, h);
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

void PictureStore::giveBack(SDL_Texture* texture) {
  blitter_.forget(texture);
  int access = 0, w = 0, h = 0;
  Uint32 format = 0;
  if (pooling_ && SDL_QueryTexture(texture, &format, &access, &w, &h) == 0 &&
      access == SDL_TEXTUREACCESS_STREAMING && format == PictureCache::FORMAT) {
    pool_.push_back({texture, w, h});
    return;
  }
  SDL_DestroyTexture(texture);
}

SDL_Texture* PictureStore::streamingTexture(int w, int h) {
  for (size_t i = 0; i < pool_.size(); ++i)
    if (pool_[i].w == w && pool_[i].h == h) {
      SDL_Texture* texture = pool_[i].texture;
      pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
      ++texturesReused_;
      return texture;
    }
  return SDL_CreateTexture(renderer_, PictureCache::FORMAT, SDL_TEXTUREACCESS_STREAMING, w, h);
}

void PictureStore::emptyPool() {
  for (const Pooled& p : pool_) SDL_DestroyTexture(p.texture);
  pool_.clear();
  pooling_ = false;
}

SDL_Texture* PictureStore::aheadTexture(Job& job) {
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

SDL_Texture* PictureStore::placeholder() {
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

const Sprite* PictureStore::ownSprite(const Sprite* sprite) {
  if (!sprite) return nullptr;  // refused by the resources (logged there)
  auto own = aliases_.find(sprite);
  if (own == aliases_.end())
    // A sprite of another Resources object: the same picture if the path is the same.
    own = aliases_
              .emplace(sprite, resources_.hasSprite(sprite->path) ? resources_.sprite(sprite->path) : nullptr)
              .first;
  return own->second;
}

SDL_Texture* PictureStore::texture(const Sprite* sprite) {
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

SDL_Texture* PictureStore::lateTexture(const Sprite* sprite) {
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
                   (read    ? std::string(IMG_GetError())
                    : there ? std::string("not a picture file")
                            : std::string("not there")));
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SpriteTexture& entry = textures_[sprite];
  entry.texture = texture;
  changed_ = true;
  SDL_QueryTexture(texture, nullptr, nullptr, &entry.width, &entry.height);
  pictureBytes_ += textureBytes(entry);
  peakPictureBytes_ = std::max(peakPictureBytes_, pictureBytes_);
  lateTries_.erase(sprite);
  Log::info("drawing: picture \"" + sprite->path + "\" loaded during play");
  return texture;
}

}  // namespace engine
