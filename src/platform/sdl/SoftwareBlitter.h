#pragma once
// platform/sdl: the software renderer's own ways of drawing a picture, where SDL's general
// blitter would be slow or would not give the same pixels under every clip: pictures kept as
// streaming textures (their pixels can be read), opaque ones copied instead of blended, faded
// pictures blended straight into the frame, scaled upright pictures drawn from a copy scaled
// once and placed at whole pixels, mirrored ones blitted flipped. SdlRenderer's frame decides
// when each is used; on a GPU renderer only pictureTexture is asked for.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DamageRegions.h"
#include "engine/render/DrawList.h"
#include "platform/sdl/PictureCache.h"

namespace engine {

class SoftwareBlitter {
 public:
  // The format pictures are kept and frames are drawn in.
  static constexpr Uint32 FRAME_FORMAT = PictureCache::FORMAT;
  static constexpr uint64_t SCALED_IDLE_FRAMES = 300;      // a copy not drawn for longer goes
  static constexpr size_t SCALED_BYTES = size_t(4) << 20;  // and the oldest beyond this

  explicit SoftwareBlitter(SDL_Renderer* renderer);
  ~SoftwareBlitter();
  SoftwareBlitter(const SoftwareBlitter&) = delete;
  SoftwareBlitter& operator=(const SoftwareBlitter&) = delete;

  // SDL's software renderer (the blits below apply only there).
  bool software() const { return software_; }
  // The surface a software renderer draws into, so that faded pictures can be blended into it
  // directly; null: SDL blends them.
  void setOutputSurface(SDL_Surface* surface) { output_ = surface; }
  SDL_Surface* outputSurface() const { return output_; }
  // The clip of what is being drawn, and the frame it is drawn in (scaled copies age by it).
  void setClip(const SDL_Rect& clip) { clip_ = clip; }
  void setFrame(uint64_t frame) { frame_ = frame; }

  // A texture of a picture in the frame's format (streaming on the software renderer).
  SDL_Texture* pictureTexture(SDL_Surface* surface);
  // Pictures without a see-through pixel: copied, not blended, on the software renderer.
  void markOpaque(SDL_Texture* texture) { opaque_.insert(texture); }
  void forget(SDL_Texture* texture) {
    opaque_.erase(texture);
    tiles_.erase(texture);
    if (upright_ && uprightKey_.texture == texture) dropUpright();
  }
  bool isOpaque(SDL_Texture* texture) const { return opaque_.count(texture) != 0; }

  // A see-through upright quad at its pixel size, blended straight into the output surface
  // (SDL's blitter takes a general, several times slower loop for a picture faded by its
  // alpha). False when the quad is not such a one; SDL draws it then.
  bool blendFaded(SDL_Texture* texture, const DrawVertex* corners, const SDL_Rect& clip);
  bool blendFaded(SDL_Texture* texture, const DrawVertex* corners) {
    return blendFaded(texture, corners, clip_);
  }
  // Scaled upright pictures on the software renderer, drawn from a copy scaled once to their
  // output size: the same pixels under any clip, so they need not be drawn whole.
  bool canScaleCopy(SDL_Texture* texture, const DrawVertex* corners) const;
  static bool isScaled(SDL_Texture* texture, const DrawVertex* corners);
  // The whole-pixel corners an upright picture is drawn at on the software renderer.
  bool pixelPlaced(SDL_Texture* texture, const DrawVertex* corners, DrawVertex out[4]) const;
  // The copy is kept for later frames, by size: a pulsing light, and particles growing or
  // shrinking over their lives, come back to the same few sizes again and again.
  void drawScaled(SDL_Texture* texture, const DrawVertex* corners);
  // The part src of the picture drawn at r, scaled (and flipped: SDL_RendererFlip) from a copy
  // kept for later frames.
  void drawCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& r, int flip, const DrawVertex* corners);
  // The copies not drawn for SCALED_IDLE_FRAMES, or every one (the copies point at their
  // pictures: any picture given back or replaced takes them all).
  void dropScaledCopies(bool all);
  size_t scaledBytes() const { return scaledBytes_; }
  static bool isMirroredRect(const DrawVertex* corners);
  // From a flipped copy at its size kept with the others (not rescaled from the whole picture
  // every frame), where the picture's pixels can be read; else SDL flips it.
  void blitMirrored(SDL_Texture* texture, const DrawVertex* corners);

  // Large see-through layers drawn at their pixel size, untinted and unfaded (a window frame
  // over the whole view, a room with its sky cut out): drawn by tiles of TILE pixels, each told
  // once, when first drawn, to be empty (skipped), opaque (copied) or neither (blended by SDL,
  // the same pixels as the whole picture blended). False when the quad is not such a one.
  static constexpr int TILE = 64;
  static constexpr int LAYER_PIXELS = 512 * 512;  // smaller pictures are blended whole
  bool drawLayer(SDL_Texture* texture, const DrawVertex* corners);

  // Turned particles (hearts, confetti): SDL's software renderer rasterises a turned quad as
  // two triangles, unpacking, tinting and blending every pixel of each one's box. A particle is
  // instead drawn upright from a copy of its picture turned once to the nearest of TURN_STEPS
  // angles (under a quarter turn: the quarters are the blit's), at the first size of a ladder (each a fifth above the last) at or above its own
  // (particles shrink over their lives: one copy serves several frames), scaled to its size as
  // it is blended, tinted and faded, into the output surface. The copies are kept by angle and
  // size within TURNED_BYTES (those drawn in this frame stay), and go with the scaled copies.
  static constexpr int TURN_STEPS = 72;  // 5 degrees
  static constexpr size_t TURNED_BYTES = size_t(4) << 20;
  static constexpr uint64_t TURNED_IDLE_FRAMES = 30;  // a burst is over: its copies go
  // The turned copies not drawn for TURNED_IDLE_FRAMES.
  void dropIdleTurnedCopies();
  // The output pixels such a quad is drawn in; false when it is not one this draws (not a
  // rectangle, mirrored, tinted unevenly, no output surface to blend into): SDL draws it then.
  bool turnedRect(SDL_Texture* texture, const DrawVertex* corners, SDL_Rect& out) const;
  // Draws it; false when it could not (SDL draws it then).
  bool drawTurned(SDL_Texture* texture, const DrawVertex* corners);
  size_t turnedBytes() const { return turnedBytes_; }
  size_t turnedCopies() const { return turned_.size(); }

 private:
  struct TurnedKey {  // a picture, the part of it drawn, the copy's upright size and its angle
    SDL_Texture* texture;
    int x, y, w, h, copyW, copyH, step, unused = 0;  // no padding bytes: hashed as raw bytes
    bool operator==(const TurnedKey&) const = default;
  };
  struct TurnedKeyHash {
    size_t operator()(const TurnedKey& k) const { return hashBytes(&k, sizeof k); }
  };
  struct TurnedCopy {
    SDL_Surface* surface = nullptr;
    uint64_t lastUsed = 0;
  };
  struct TurnedPlace {
    TurnedKey key;
    int boxW, boxH;  // the turned copy's size
    int quarter;     // quarter turns more as it is drawn
    SDL_Rect dst;    // where it is drawn, scaled to this size
  };
  bool placeTurned(SDL_Texture* texture, const DrawVertex* corners, TurnedPlace& out) const;
  SDL_Surface* makeTurned(const TurnedPlace& place);
  void dropUpright();
  using TurnedCopies = std::unordered_map<TurnedKey, TurnedCopy, TurnedKeyHash>;
  void dropTurnedCopy(TurnedCopies::iterator it);

  struct ScaledKey {  // a picture, the part of it drawn, the size it is drawn at and its flip
    SDL_Texture* texture;
    int x, y, w, h, outW, outH, flip;  // no padding bytes: the key is hashed as raw bytes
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

  SDL_Renderer* renderer_;
  bool software_ = false;
  SDL_Surface* output_ = nullptr;
  SDL_Rect clip_{0, 0, 0, 0};
  uint64_t frame_ = 0;
  std::unordered_set<SDL_Texture*> opaque_;
  ScaledCopies scaled_;
  size_t scaledBytes_ = 0;
  // Per large layer: its tiles, row by row, as told so far (Tile).
  enum class Tile : uint8_t { Unknown, Empty, Opaque, Mixed };
  std::unordered_map<SDL_Texture*, std::vector<Tile>> tiles_;
  TurnedCopies turned_;
  size_t turnedBytes_ = 0;
  // The last turned copy's picture upright at its size, before it was turned (uprightKey_, its
  // step 0): the next particle of its burst turns the same one.
  SDL_Surface* upright_ = nullptr;
  TurnedKey uprightKey_{};
  std::vector<int> columns_;  // the copy's column for each output column of a turned blit
};

}  // namespace engine
