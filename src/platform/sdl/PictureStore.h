#pragma once
// platform/sdl: the renderer's picture store. Every sprite as a texture at the pixel size the
// view needs: rasterised on worker threads (at start, in the background while the loading
// screen plays, again after a resize), handed to and read back from the picture cache on disk,
// kept in memory only while the world refers to it (with a cache), read ahead for the screen
// that comes next, and photos registered during play loaded when first drawn. Its figures are
// in one PictureStats. The frame asks it for the texture of a sprite (texture()).
//
// Loading and residency are in PictureStore.cpp, reading ahead in PictureReadAhead.cpp.

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/PictureCache.h"

namespace engine {

class Resources;
class SoftwareBlitter;
class World;
struct Sprite;

// What the store has done and holds, in one place (the figures a frame-statistics line, a test
// or a benchmark reads).
struct PictureStats {
  int ready = 0, total = 0;  // pictures landed while loading, of all there are
  int cacheHits = 0;         // read from the cache instead of rasterised, while loading
  int rasterisedLate = 0;    // rasterised after loading ended (a resize; play never should)
  int readDuringPlay = 0;    // read back after loading
  int released = 0;          // given back to make room
  int prefetched = 0;        // shown from what was read ahead
  size_t pictureBytes = 0, peakPictureBytes = 0;    // pixels of pictures in memory
  size_t prefetchBytes = 0, peakPrefetchBytes = 0;  // pixels read ahead
};

class PictureStore {
 public:
  // Textures are made on `renderer` (through the blitter, which keeps the opaque set and the
  // scaled copies of them).
  PictureStore(SDL_Renderer* renderer, Resources& resources, SoftwareBlitter& blitter);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // The game view in output pixels: pictures are rasterised for its size.
  void setView(SDL_Rect view) { view_ = view; }

  // Rasterises every sprite under the resources (SVGs on `threads` workers, PNGs as they are)
  // and uploads them here, on the calling thread. False if any sprite failed (each one logged).
  bool prepare(int threads = 8);
  // The start-up way: the pictures of the world as it is now (the loading screen) are
  // rasterised at once on `threads` workers; every other sprite under the resources goes to
  // `threads` background workers; uploadReadyPictures() uploads what they have finished.
  // picturesReady() counts up to picturesTotal() as pictures land. False if a picture of the
  // world failed; background failures are logged as they land.
  bool prepareInBackground(World& world, int threads = 8);
  // Uploads the pictures the background workers have finished (once a frame while loading).
  void uploadReadyPictures();
  // Waits for the background workers and uploads every picture they make.
  void finishPreparing();
  int picturesReady() const { return ready_; }
  int picturesTotal() const { return total_; }
  // Sprites rasterised after loading ended (every picture of prepare or of the background
  // uploaded): a resize does it; play itself never should.
  int rasterisedAfterLoading() const { return rasterisedLate_; }
  // Pictures from and to this cache on disk from now on (null: none, every picture rasterised
  // and kept in memory). With a cache only the pictures the world refers to are kept in
  // memory: the rest wait in the cache, rasterised, and are read back (never rasterised again)
  // when a screen that shows them is built.
  void setPictureCache(std::unique_ptr<PictureCache> cache) { cache_ = std::move(cache); }
  // Reads the pictures of these sprites from the cache on PREFETCH_THREADS workers while the
  // screen on show plays, and makes their textures a few a frame, so that the screen that
  // shows them opens with nothing to read. What is read ahead (pixels being read, read, or
  // made into textures and not yet shown) stays within prefetchBudget(); a picture that does
  // not fit waits, and one never read ahead is read when its screen opens, as without this.
  // Only with a cache (else every picture is in memory already). Asked for during a frame's
  // update, it starts at that frame's render; when the world then shows a new screen, what
  // was read ahead for another is given back.
  void prefetch(const std::vector<std::string>& spritePaths);
  // Bytes of pixels read ahead may reach this; 0 (the default): PREFETCH_VIEWS views' worth.
  // It is also held to what the pictures' budget leaves beside the screen on show.
  void setPrefetchBudget(size_t bytes) { prefetchBudgetSet_ = bytes; }
  size_t prefetchBudget() const;
  // Pictures shown and read ahead together stay within this (0, the default: PICTURE_VIEWS
  // views' worth): what the screen on show holds is taken from what may be read ahead. A
  // screen's own pictures are always held, whatever they come to.
  void setPictureBudget(size_t bytes) { pictureBudgetSet_ = bytes; }
  size_t pictureBudget() const;
  size_t prefetchBytes() const;                              // held now
  size_t peakPrefetchBytes() const;                          // the most held at once
  int picturesPrefetched() const { return prefetchTaken_; }  // shown from what was read ahead
  // Waits until the workers have read everything asked for that fits (tests, benchmarks).
  void waitForPrefetch();
  static constexpr int PREFETCH_THREADS = 2;
  static constexpr size_t PREFETCH_VIEWS = 2;
  static constexpr size_t PICTURE_VIEWS = 5;
  // Pictures read ahead become textures a few a frame: at most this many bytes a frame, and
  // always one (a copy of memory: about a millisecond for 4 MB).
  static constexpr size_t PREFETCH_UPLOAD_BYTES = size_t(4) << 20;

  // Pictures read from the cache instead of rasterised, while loading.
  int cacheHits() const { return cacheHits_; }
  // Pictures read back from the cache after loading (a screen's pictures as it is built, or a
  // picture a screen switches to), and pictures given back to make room.
  int picturesReadDuringPlay() const { return readDuringPlay_; }
  int picturesReleased() const { return released_; }
  // Textures filled again with another picture of their size as a screen opened.
  int texturesReused() const { return texturesReused_; }
  // Bytes of picture pixels in memory now, and the most at once so far (sprites only, not
  // texts or the kept frame).
  size_t pictureBytes() const { return pictureBytes_; }
  size_t peakPictureBytes() const { return peakPictureBytes_; }
  // Whether prepare logs how long it took (not in runs that must log the same each time).
  void setLogTimes(bool on) { logTimes_ = on; }
  // After setView with a new size: re-rasterises the sprites whose pixel size changed.
  void onViewResized();

  PictureStats stats() const;

  // Once a frame, before the draw list is made: with a cache, gives back and reads the pictures
  // as the world's screens change, and moves reading ahead on.
  void beginFrame(const World& world);
  // The texture a sprite is drawn with: its own, a photo's (loaded when first drawn), the
  // placeholder (not prepared, or broken), or null (still loading, or drawn as nothing).
  SDL_Texture* texture(const Sprite* sprite);
  size_t textureCount() const { return textures_.size(); }
  // Whether textures were made or given back since last asked (a new texture may come back at
  // an old one's address: the kept frame is then no longer to be trusted).
  bool takeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
  }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the size asked for (the texture may be a pixel larger)
    uint64_t wanted = 0;        // the last world walk that found it referred to
  };
  struct Job {
    const Sprite* sprite = nullptr;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    // False: only rasterised into the cache, nothing kept in memory (a picture of a later
    // screen, loaded at start); stored tells whether the cache took it.
    bool keep = true;
    bool stored = false;
    // Read ahead on the software renderer: the cache file's bytes, unpacked into the texture
    // when it is made (the pixels are never in hand twice).
    std::string packed;
    std::string error;
  };

  // Rasterising, all kept here: at start, in the background, and again after a resize.
  struct Background {
    std::vector<Job> jobs;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::vector<size_t> finished;    // under mutex: rasterised, not yet uploaded
    std::condition_variable landed;  // one more in finished
    std::condition_variable room;    // inHand went down, or stopping
    // Under mutex: bytes of pixels being made or finished and not yet uploaded.
    size_t inHand = 0;
    bool stopping = false;  // under mutex
    std::vector<std::thread> workers;
    size_t uploaded = 0;
    std::chrono::steady_clock::time_point started;
  };
  std::vector<Job> jobsFor(const std::vector<const Sprite*>& sprites) const;
  // On any thread: from the cache, else rasterised (and stored there; `stored` says if it was).
  SDL_Surface* loadSurface(const Sprite& sprite, int width, int height, bool* stored = nullptr);
  // Whether pictures are kept in memory only while the world refers to them.
  bool releasing() const { return cache_ != nullptr; }
  // Whether the cache holds the picture already (a PNG counts: the assets hold it).
  bool inCache(const Sprite& sprite, int width, int height) const;
  // With releasing(): after the world changed, gives back the pictures it no longer refers to
  // and reads the ones it now refers to from the cache.
  void keepWorldPictures(const World& world);
  // A picture given back earlier, from the cache (rasterised only if the cache lost it).
  void readBack(Job& job);
  // readBack's way on the software renderer: unpacked from the cache into the texture itself.
  // False when it cannot (no cache, a miss): the usual way then.
  bool readIntoTexture(Job& job);
  // A texture of the job's size with the packed pixels unpacked into it; null on a fault.
  SDL_Texture* unpackedTexture(const Job& job);
  // The texture of a picture read ahead (from its packed bytes or its surface, which it frees).
  SDL_Texture* aheadTexture(Job& job);
  // On any thread: the job's picture from the cache or the rasteriser, in the frame's format
  // (nothing kept for a job that only fills the cache).
  void loadJob(Job& job);
  bool rasterise(std::vector<Job>& jobs);
  bool upload(Job& job);
  void uploadFinished(bool wait);
  void stopBackground();
  void targetSize(const Sprite& sprite, int& width, int& height) const;
  // The resources' own sprite at this one's path (itself, or another Resources object's twin);
  // null when the resources have none.
  const Sprite* ownSprite(const Sprite* sprite);
  static size_t textureBytes(const SpriteTexture& entry);
  // A picture registered during play (a photo): loaded from its PNG when first drawn, the one
  // kind of picture read while the game runs. A file still being written is tried again on
  // later frames; one that never loads warns once and draws as nothing.
  SDL_Texture* lateTexture(const Sprite* sprite);
  SDL_Texture* placeholder();
  static bool readWhole(const std::filesystem::path& file, std::string& bytes);

  SDL_Renderer* renderer_;
  Resources& resources_;
  SoftwareBlitter& blitter_;
  SDL_Rect view_{0, 0, 1280, 720};
  int threads_ = 8;
  bool logTimes_ = true;
  bool changed_ = false;
  std::unordered_map<const Sprite*, SpriteTexture> textures_;
  // Sprites of another Resources object with the same path (found once by path).
  std::unordered_map<const Sprite*, const Sprite*> aliases_;
  std::unordered_set<const Sprite*> warned_;
  static constexpr int LATE_TRIES = 300;  // frames a photo may take to appear on disk
  static constexpr uint64_t LATE_MAX_BYTES = uint64_t(256) << 20;  // a photo's file, at most
  std::unordered_map<const Sprite*, int> lateTries_;
  std::unordered_set<const Sprite*> broken_;  // could not be rasterised: drawn as the placeholder
  SDL_Texture* placeholder_ = nullptr;

  // Pictures read ahead (prefetch), under their mutex.
  struct Ahead {
    enum class State { Queued, Reading, Read, Uploaded } state = State::Queued;
    Job job;
    size_t bytes = 0;
    SDL_Texture* texture = nullptr;  // Uploaded
    bool dropped = false;            // Reading: given back once read
  };
  struct Prefetch {
    mutable std::mutex mutex;
    std::condition_variable wake;      // workers: something queued, room made, or stopping
    std::condition_variable read;      // a picture read (or dropped)
    std::vector<const Sprite*> queue;  // in the order asked
    std::unordered_map<const Sprite*, Ahead> ahead;
    size_t held = 0, peak = 0, budget = 0;
    size_t reading = 0;  // workers at a picture
    bool stopping = false;
    std::vector<std::thread> workers;
  };
  void prefetchWorker();
  void startAsked();
  void uploadPrefetched();
  // The job's picture from what was read ahead (waiting if a worker is at it); false when it
  // was not read ahead, and is then no longer.
  bool takePrefetched(Job& job);
  // Gives back what was read ahead, but for keep.
  void dropPrefetched(const std::unordered_set<const Sprite*>& keep);
  void stopPrefetch();
  // Makes a texture the sprite's own (its picture made from job or read ahead).
  void install(Job& job, SDL_Texture* texture);
  // A picture's texture given back. While a screen opens, one the software renderer can fill
  // again (streaming, in the frame's format) waits in the pool for a picture of its size:
  // every background of a size is the same size, and a texture filled again costs neither
  // fresh zeroed pages nor unmapping the old ones. What is left in the pool when the screen's
  // pictures are read goes then.
  void giveBack(SDL_Texture* texture);
  // A streaming texture of the frame's format, w x h, from the pool if it has one.
  SDL_Texture* streamingTexture(int w, int h);
  void emptyPool();
  struct Pooled {
    SDL_Texture* texture;
    int w, h;
  };
  std::vector<Pooled> pool_;
  bool pooling_ = false;
  int texturesReused_ = 0;
  std::unique_ptr<Prefetch> prefetch_;
  std::vector<std::string> asked_;  // since the last render
  size_t prefetchBudgetSet_ = 0;
  size_t pictureBudgetSet_ = 0;
  // The read-ahead budget again, after the pictures on show changed.
  void updatePrefetchBudget();
  int prefetchTaken_ = 0;

  std::unique_ptr<Background> background_;
  int ready_ = 0, total_ = 0;
  bool loadingDone_ = false;
  std::unique_ptr<PictureCache> cache_;
  std::atomic<int> cacheHits_{0};
  std::atomic<int> rasterisedLate_{0};  // rasterised by loadSurface after loading ended
  int readDuringPlay_ = 0, released_ = 0;
  size_t pictureBytes_ = 0, peakPictureBytes_ = 0;
  // Sprites the cache could not take: kept in memory for good, or they would be rasterised
  // again when next shown.
  std::unordered_set<const Sprite*> pinned_;
  // The world as last walked for its pictures.
  size_t walkedObjects_ = 0;
  int walkedScene_ = -1;
  uint64_t walks_ = 0;
  std::vector<Job> wantedJobs_;
};

}  // namespace engine
