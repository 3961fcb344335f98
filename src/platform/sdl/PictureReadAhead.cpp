#include "platform/sdl/PictureStore.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "platform/sdl/SoftwareBlitter.h"

namespace engine {

// ---- Reading ahead ----------------------------------------------------------------------------

void PictureStore::prefetch(const std::vector<std::string>& spritePaths) {
  asked_.insert(asked_.end(), spritePaths.begin(), spritePaths.end());
}

size_t PictureStore::prefetchBudget() const {
  const size_t view = static_cast<size_t>(view_.w) * static_cast<size_t>(view_.h) * 4;
  const size_t own = prefetchBudgetSet_ ? prefetchBudgetSet_ : PREFETCH_VIEWS * view;
  const size_t all = pictureBudget();
  return std::min(own, all > pictureBytes_ ? all - pictureBytes_ : 0);
}

size_t PictureStore::pictureBudget() const {
  if (pictureBudgetSet_) return pictureBudgetSet_;
  return PICTURE_VIEWS * static_cast<size_t>(view_.w) * static_cast<size_t>(view_.h) * 4;
}

void PictureStore::updatePrefetchBudget() {
  if (!prefetch_) return;
  const size_t budget = prefetchBudget();
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  if (budget == prefetch_->budget) return;
  // Less room: what is held stays (it is shown soon or given back), nothing more is read.
  prefetch_->budget = budget;
  prefetch_->wake.notify_all();
}

size_t PictureStore::prefetchBytes() const {
  if (!prefetch_) return 0;
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  return prefetch_->held;
}

size_t PictureStore::peakPrefetchBytes() const {
  if (!prefetch_) return 0;
  std::lock_guard<std::mutex> lock(prefetch_->mutex);
  return prefetch_->peak;
}

void PictureStore::startAsked() {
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

void PictureStore::prefetchWorker() {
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
    const bool packed = blitter_.software() && job.sprite->svg && readWhole(job.sprite->file, svg) &&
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

void PictureStore::uploadPrefetched() {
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

bool PictureStore::takePrefetched(Job& job) {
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

void PictureStore::dropPrefetched(const std::unordered_set<const Sprite*>& keep) {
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

void PictureStore::waitForPrefetch() {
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

void PictureStore::stopPrefetch() {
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

}  // namespace engine
