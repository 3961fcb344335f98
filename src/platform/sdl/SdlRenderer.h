#pragma once
// platform/sdl: the SDL2 front end behind the engine's interfaces: window and drawing (this
// file), sound, input and services. Nothing outside this folder and the app includes SDL.
//
// Draws the world with an SDL_Renderer. This is the frame (collect, damage, draw) and the face
// the app holds; it uses three parts, each with its own header:
//   SdlTexts         fonts and texts (SDL2_ttf), cached as textures
//   PictureStore     every sprite as a texture: rasterised once, at the pixel size the view
//                    needs, before play (prepare); the disk cache, residency and read-ahead
//   SoftwareBlitter  the software renderer's own blits
// A frame only builds the draw list and issues textured geometry.
//
// Frames keep their pixels from one to the next (on SDL's software renderer in its own output
// surface; on a GPU in a texture of the output's size, copied to the output each frame), and
// only the regions whose items changed are drawn again (DamageRegions). A steady screen on a weak GPU or the
// software renderer costs a copy and a few small regions instead of every picture every frame.
//
// Output coordinates are the renderer's own pixels (no SDL logical size or viewport): the game
// view is drawn into setViewport()'s rectangle and clipped to it; the rest is black.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/render/DamageRegions.h"
#include "engine/render/DrawList.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/SdlTexts.h"
#include "platform/sdl/SoftwareBlitter.h"

namespace engine {

class Resources;
class World;
struct Sprite;

class SdlRenderer : public PictureLoader {
 public:
  // The format pictures are kept and frames are drawn in; an output surface in it (the app's
  // headless one) is drawn on without any conversion.
  static constexpr Uint32 FRAME_FORMAT = SoftwareBlitter::FRAME_FORMAT;
  // The one face every text is drawn in, under the asset root (see SdlTexts).
  static constexpr const char* FONT_FILE = SdlTexts::FONT_FILE;

  SdlRenderer(SDL_Renderer* renderer, Resources& resources);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The texts: fonts, fitting and measuring (SdlTexts). The frame draws the world's through it.
  SdlTexts& texts() { return texts_; }
  // The pictures: loading, the cache, residency, read-ahead and their figures (PictureStore).
  PictureStore& pictures() { return pictures_; }
  const PictureStore& pictures() const { return pictures_; }
  PictureStats pictureStats() const { return pictures_.stats(); }
  // Shorthands for texts().
  void setFontPath(std::string path) { texts_.setFontPath(std::move(path)); }
  using TextFit = SdlTexts::TextFit;
  TextFit measureText(const std::string& text, float fontSize, float boxWidth, float boxHeight) {
    return texts_.measureText(text, fontSize, boxWidth, boxHeight);
  }
  bool fontCovers(const std::string& text, int pixels) { return texts_.fontCovers(text, pixels); }
  // The game view in output pixels. Default: the whole output; the app gives less (with bars)
  // only at shapes beyond 4:3 and 21:9.
  void setViewport(SDL_Rect view);
  // The surface a software renderer draws into (the one it was made for, or a window's), so
  // that faded pictures can be blended into it directly; null: SDL blends them.
  void setOutputSurface(SDL_Surface* surface) { blitter_.setOutputSurface(surface); }
  SDL_Rect viewport() const { return viewport_; }

  // The pictures, as PictureStore.h tells what each does; prepare and prepareInBackground
  // also render the texts already in the world, so that the first frame does not stall.
  bool prepare(World& world, int threads = 8);
  bool prepareInBackground(World& world, int threads = 8);
  void uploadReadyPictures() { pictures_.uploadReadyPictures(); }
  void finishPreparing() { pictures_.finishPreparing(); }
  int picturesReady() const override { return pictures_.picturesReady(); }
  int picturesTotal() const override { return pictures_.picturesTotal(); }
  int rasterisedAfterLoading() const { return pictures_.rasterisedAfterLoading(); }
  void setPictureCache(std::unique_ptr<PictureCache> cache) { pictures_.setPictureCache(std::move(cache)); }
  void prefetch(const std::vector<std::string>& spritePaths) override { pictures_.prefetch(spritePaths); }
  void setPrefetchBudget(size_t bytes) { pictures_.setPrefetchBudget(bytes); }
  size_t prefetchBudget() const { return pictures_.prefetchBudget(); }
  void setPictureBudget(size_t bytes) { pictures_.setPictureBudget(bytes); }
  size_t pictureBudget() const { return pictures_.pictureBudget(); }
  size_t prefetchBytes() const { return pictures_.prefetchBytes(); }          // held now
  size_t peakPrefetchBytes() const { return pictures_.peakPrefetchBytes(); }  // the most held at once
  int picturesPrefetched() const { return pictures_.picturesPrefetched(); }
  void waitForPrefetch() { pictures_.waitForPrefetch(); }
  static constexpr int PREFETCH_THREADS = PictureStore::PREFETCH_THREADS;
  static constexpr size_t PREFETCH_VIEWS = PictureStore::PREFETCH_VIEWS;
  static constexpr size_t PICTURE_VIEWS = PictureStore::PICTURE_VIEWS;
  static constexpr size_t PREFETCH_UPLOAD_BYTES = PictureStore::PREFETCH_UPLOAD_BYTES;

  int cacheHits() const { return pictures_.cacheHits(); }
  int picturesReadDuringPlay() const { return pictures_.picturesReadDuringPlay(); }
  int picturesReleased() const { return pictures_.picturesReleased(); }
  size_t pictureBytes() const { return pictures_.pictureBytes(); }
  size_t peakPictureBytes() const { return pictures_.peakPictureBytes(); }
  // Every pixel this drawer holds now: pictures, what is read ahead, the kept frame (the
  // output's on the software renderer, the canvas on a GPU), scaled copies and texts.
  size_t pixelBytes() const;
  void setLogTimes(bool on) { pictures_.setLogTimes(on); }
  void onViewResized() { pictures_.onViewResized(); }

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

  size_t textureCount() const { return pictures_.textureCount(); }  // sprite textures
  const DrawList& drawList() const { return list_; }

 private:
  void prepareTexts(World& world);
  // The frame's items with their textures, bounds and keys for the damage regions.
  void collectItems();
  void drawItems(const PixelRect* region);
  // region: the damage region being drawn, if not the whole view.
  void drawQuads(const DrawItem& item, SDL_Texture* texture, const PixelRect* region = nullptr);
  // A turned quad of a large picture in pieces of at most SPLIT_TEXELS a side: SDL's software
  // triangles read outside a picture of about 840 x 990 turned a few degrees at 2560 x 1600
  // (a crash), and never one cut this small.
  void drawSplit(SDL_Texture* texture, const DrawVertex* quad);
  static constexpr int SPLIT_TEXELS = 256;
  // Where a turned particle is drawn from its turned copy (SoftwareBlitter::drawTurned);
  // empty when it is not drawn that way.
  PixelRect turnedBounds(SDL_Texture* texture, const DrawVertex* corners) const;
  // The canvas the frames are kept in, at the output's size; null where targets fail.
  SDL_Texture* canvas(int outW, int outH);
  ScreenMapping mapping(const World& world) const;

  SDL_Renderer* renderer_;
  bool software_ = false;  // SDL's software renderer (blits mirrored quads)
  SdlTexts texts_;
  SoftwareBlitter blitter_;
  PictureStore pictures_;  // after the blitter: it makes its textures through it
  SDL_Rect viewport_{0, 0, 1280, 720};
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
  bool canvasFailed_ = false;
  Color lastBackground_;
  double lastRedrawShare_ = 1;
  uint64_t frame_ = 0;
};

}  // namespace engine
