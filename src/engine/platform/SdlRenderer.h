#pragma once
// engine/platform: the SDL2 front end behind the engine's interfaces: window and drawing (this
// file), sound, input and services. Nothing outside this folder and the app includes SDL.
//
// Draws the world with an SDL_Renderer: every sprite is rasterised once, at the pixel size the
// view needs, before play (prepare); a frame only builds the draw list and issues textured
// geometry. Texts go through SDL2_ttf and are cached as textures.
//
// Frames keep their pixels from one to the next (on SDL's software renderer in its own output
// surface; on a GPU in a texture of the output's size, copied to the output each frame), and
// only the regions whose items changed are drawn again (DamageRegions). A steady screen on a weak GPU or the software renderer costs a
// copy and a few small regions instead of every picture every frame.
//
// Output coordinates are the renderer's own pixels (no SDL logical size or viewport): the game
// view is drawn into setViewport()'s rectangle and clipped to it; the rest is black.

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Services.h"
#include "engine/platform/PictureCache.h"
#include "engine/render/DamageRegions.h"
#include "engine/render/DrawList.h"

namespace engine {

class Resources;
class World;
struct Sprite;

class SdlRenderer : public PictureLoader {
 public:
  // The format pictures are kept and frames are drawn in; an output surface in it (the app's
  // headless one) is drawn on without any conversion.
  static constexpr Uint32 FRAME_FORMAT = PictureCache::FORMAT;
  // Every text in every language is drawn in this one face, shipped with the game under the
  // asset root: Andika, made for beginning readers (a single-storey a and g, a capital I, a small
  // l and a 1 that do not look alike), with proper Cyrillic and Turkish letters.
  static constexpr const char* FONT_FILE = "fonts/Andika-Bold.ttf";

  SdlRenderer(SDL_Renderer* renderer, Resources& resources);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // A font file to draw in instead of the shipped one; if SDL2_ttf cannot open it, the shipped
  // one is used, with a warning.
  void setFontPath(std::string path);
  // How `text` is drawn in a box of boxWidth x boxHeight reference pixels (lines wrap at its
  // width) asked at `fontSize`, at scale 1: the font size it is drawn at (smaller than asked
  // when the text would overflow the box, down to half) and the size of the drawn lines.
  struct TextFit {
    int pixels = 0, width = 0, height = 0;
  };
  TextFit measureText(const std::string& text, float fontSize, float boxWidth, float boxHeight);
  // Whether the font has a glyph for every letter of `text` (else those letters show as boxes).
  bool fontCovers(const std::string& text, int pixels);
  // The game view in output pixels. Default: the whole output; the app gives less (with bars)
  // only at shapes beyond 4:3 and 21:9.
  void setViewport(SDL_Rect view);
  // The surface a software renderer draws into (the one it was made for, or a window's), so
  // that faded pictures can be blended into it directly; null: SDL blends them.
  void setOutputSurface(SDL_Surface* surface) { output_ = surface; }
  SDL_Rect viewport() const { return viewport_; }

  // Rasterises every sprite under the resources (SVGs on `threads` workers, PNGs as they are)
  // and uploads them here, on the calling thread. Texts already in the world are rendered too,
  // so the first frame does not stall. False if any sprite failed (each one logged).
  bool prepare(World& world, int threads = 8);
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
  int picturesReady() const override { return ready_; }
  int picturesTotal() const override { return total_; }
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
  void prefetch(const std::vector<std::string>& spritePaths) override;
  // Bytes of pixels read ahead may reach this; 0 (the default): PREFETCH_VIEWS views' worth.
  // It is also held to what the pictures' budget leaves beside the screen on show.
  void setPrefetchBudget(size_t bytes) { prefetchBudgetSet_ = bytes; }
  size_t prefetchBudget() const;
  // Pictures shown and read ahead together stay within this (0, the default: PICTURE_VIEWS
  // views' worth): what the screen on show holds is taken from what may be read ahead. A
  // screen's own pictures are always held, whatever they come to.
  void setPictureBudget(size_t bytes) { pictureBudgetSet_ = bytes; }
  size_t pictureBudget() const;
  size_t prefetchBytes() const;      // held now
  size_t peakPrefetchBytes() const;  // the most held at once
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
  // Bytes of picture pixels in memory now, and the most at once so far (sprites only, not
  // texts or the kept frame).
  size_t pictureBytes() const { return pictureBytes_; }
  size_t peakPictureBytes() const { return peakPictureBytes_; }
  // Every pixel this drawer holds now: pictures, what is read ahead, the kept frame (the
  // output's on the software renderer, the canvas on a GPU), scaled copies and texts.
  size_t pixelBytes() const;
  // Whether prepare logs how long it took (not in runs that must log the same each time).
  void setLogTimes(bool on) { logTimes_ = on; }
  // After setViewport with a new size: re-rasterises the sprites whose pixel size changed.
  void onViewResized();
  // Clears, builds the draw list and draws it. Never rasterises a sprite: one that was not
  // prepared, or could not be rasterised, draws as the placeholder (a magenta and white
  // checkerboard, plain to see), with one warning.
  void render(World& world);

  // The next frame draws everything again (the kept pixels are lost: SDL reports its render
  // targets reset, or a test wants a full frame). Changes of view, pictures and output size do
  // this by themselves.
  void invalidate() { damage_.reset(); }
  // Off: every frame is drawn whole (as a check of the regions).
  void setPartialRedraw(bool on);
  // The share of the view drawn again in the last frame (1: all of it, 0: nothing changed).
  double lastRedrawShare() const { return lastRedrawShare_; }

  size_t textureCount() const { return textures_.size(); }  // sprite textures
  const DrawList& drawList() const { return list_; }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the size asked for (the texture may be a pixel larger)
    uint64_t wanted = 0;        // the last world walk that found it referred to
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;  // null: could not be rendered, do not retry every frame
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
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
    std::vector<size_t> finished;  // under mutex: rasterised, not yet uploaded
    std::condition_variable landed;  // one more in finished
    std::condition_variable room;    // inHand went down, or stopping
    // Under mutex: bytes of pixels being made or finished and not yet uploaded.
    size_t inHand = 0;
    bool stopping = false;           // under mutex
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
  void prepareTexts(World& world);
  void targetSize(const Sprite& sprite, int& width, int& height) const;
  // The resources' own sprite at this one's path (itself, or another Resources object's twin);
  // null when the resources have none.
  const Sprite* ownSprite(const Sprite* sprite);
  SDL_Texture* spriteTexture(const Sprite* sprite);
  static size_t textureBytes(const SpriteTexture& entry);
  SDL_Texture* pictureTexture(SDL_Surface* surface);
  // A see-through upright quad at its pixel size, blended straight into the output surface
  // (SDL's blitter takes a general, several times slower loop for a picture faded by its
  // alpha). False when the quad is not such a one; SDL draws it then.
  bool blendFaded(SDL_Texture* texture, const DrawVertex* corners, const SDL_Rect& clip);
  // Scaled upright pictures on the software renderer, drawn from a copy scaled once to their
  // output size: the same pixels under any clip, so they need not be drawn whole.
  bool canScaleCopy(SDL_Texture* texture, const DrawVertex* corners) const;
  static bool isScaled(SDL_Texture* texture, const DrawVertex* corners);
  // The whole-pixel corners an upright picture is drawn at on the software renderer.
  bool pixelPlaced(SDL_Texture* texture, const DrawVertex* corners, DrawVertex out[4]) const;
  // The copy is kept for later frames, by size: a pulsing light, and particles growing or
  // shrinking over their lives, come back to the same few sizes again and again.
  void drawScaled(SDL_Texture* texture, const DrawVertex* corners);
  // The copies not drawn for SCALED_IDLE_FRAMES, or every one.
  void dropScaledCopies(bool all);
  // A picture registered during play (a photo): loaded from its PNG when first drawn, the one
  // kind of picture read while the game runs. A file still being written is tried again on
  // later frames; one that never loads warns once and draws as nothing.
  SDL_Texture* lateTexture(const Sprite* sprite);
  SDL_Texture* placeholder();
  // The frame's items with their textures, bounds and keys for the damage regions.
  void collectItems();
  void drawItems(const PixelRect* region);
  // region: the damage region being drawn, if not the whole view.
  void drawQuads(const DrawItem& item, SDL_Texture* texture, const PixelRect* region = nullptr);
  // The canvas the frames are kept in, at the output's size; null where targets fail.
  SDL_Texture* canvas(int outW, int outH);
  static bool isMirroredRect(const DrawVertex* corners);
  void blitMirrored(SDL_Texture* texture, const DrawVertex* corners);
  // The corners of a text's quad; false when it draws nothing.
  bool textVertices(const TextDraw& text, const TextTexture& tex, SDL_Vertex out[4]) const;
  void drawText(const TextDraw& text);
  const TextTexture* textFor(const TextDraw& text);
  const TextTexture* textTexture(const std::string& text, int pixels, int wrap, TextAlign align);
  TTF_Font* font(int pixels);
  // How far above and below its baseline a line's letters reach at `pixels`: the tallest
  // accented capital and the deepest descender of the game's languages. Lines are stacked and
  // centred by this, not by the font's own line height (Andika's leaves room for stacked
  // diacritics that none of our languages use: 1.6 times the size).
  struct LineExtent {
    int above = 0, below = 0, pitch = 0;
  };
  LineExtent lineExtent(TTF_Font* font, int pixels);
  // The largest size from `pixels` down to half of it at which the wrapped text fits `boxHeight`
  // and no word is wider than `wrap` (a word SDL_ttf would have to break); 0 box: no limit.
  int fittedPixels(const std::string& text, int pixels, int wrap, int boxHeight, TextAlign align);
  ScreenMapping mapping(const World& world) const;
  void closeFonts();
  void clearTexts();

  SDL_Renderer* renderer_;
  bool software_ = false;  // SDL's software renderer (blits mirrored quads)
  Resources& resources_;
  bool ttfReady_ = false;
  std::string fontPath_;    // empty: the shipped FONT_FILE
  std::string fontInUse_;  // resolved on first use
  bool fontFailed_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, int> fitted_;  // by text, size, wrap and box height
  std::map<int, LineExtent> lineExtents_;         // by size
  SDL_Rect viewport_{0, 0, 1280, 720};
  int threads_ = 8;
  bool logTimes_ = true;

  std::unordered_map<const Sprite*, SpriteTexture> textures_;
  // Sprites of another Resources object with the same path (found once by path).
  std::unordered_map<const Sprite*, const Sprite*> aliases_;
  std::unordered_set<const Sprite*> warned_;
  static constexpr int LATE_TRIES = 300;  // frames a photo may take to appear on disk
  static constexpr uint64_t LATE_MAX_BYTES = uint64_t(256) << 20;  // a photo's file, at most
  std::unordered_map<const Sprite*, int> lateTries_;
  std::unordered_set<const Sprite*> broken_;  // could not be rasterised: drawn as the placeholder
  SDL_Texture* placeholder_ = nullptr;
  std::unordered_map<std::string, TextTexture> texts_;
  std::string textKey_;  // reused: looking a text up allocates nothing

  DrawList list_;
  std::vector<int> quadIndices_;
  // Per item of list_: what it draws with this frame.
  std::vector<SDL_Texture*> itemTextures_;
  std::vector<DamageItem> damageItems_;
  // What the damage regions compare: the items, an item of many quads split into its quads.
  std::vector<DamageItem> damageParts_;
  DamageRegions damage_;
  bool partialRedraw_ = true;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  int outW_ = 0, outH_ = 0;  // the output's size at the last frame
  SDL_Surface* output_ = nullptr;
  struct ScaledKey {  // a picture, the part of it drawn and the size it is drawn at
    SDL_Texture* texture;
    int x, y, w, h, outW, outH;  // no padding bytes: the key is hashed as raw bytes
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const { return hashBytes(&k, sizeof k); }
  };
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  using ScaledCopies = std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash>;
  void dropScaledCopy(ScaledCopies::iterator it);
  static constexpr uint64_t SCALED_IDLE_FRAMES = 300;  // a copy not drawn for longer goes
  static constexpr size_t SCALED_BYTES = size_t(4) << 20;  // and the oldest beyond this
  ScaledCopies scaled_;
  size_t scaledBytes_ = 0;
  SDL_Rect clip_{0, 0, 0, 0};  // the clip of what is being drawn
  bool canvasFailed_ = false;
  Color lastBackground_;
  double lastRedrawShare_ = 1;
  uint64_t frame_ = 0;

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
    std::condition_variable wake;  // workers: something queued, room made, or stopping
    std::condition_variable read;  // a picture read (or dropped)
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
  // Pictures without a see-through pixel: copied, not blended, on the software renderer.
  std::unordered_set<SDL_Texture*> opaqueTextures_;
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
