#pragma once
// engine/platform: the SDL2 front end behind the engine's interfaces: window and drawing (this
// file), sound, input and services. Nothing outside this folder and the app includes SDL.
//
// Draws the world with an SDL_Renderer: every sprite is rasterised once, at the pixel size the
// view needs, before play (prepare); a frame only builds the draw list and issues textured
// geometry. Texts go through SDL2_ttf and are cached as textures.
//
// Output coordinates are the renderer's own pixels (no SDL logical size or viewport): the game
// view is drawn into setViewport()'s rectangle and clipped to it; the rest is black.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Resources;
class World;
struct Sprite;

class SdlRenderer {
 public:
  static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
  static constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  SdlRenderer(SDL_Renderer* renderer, Resources& resources);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // A font file that SDL2_ttf opens; if it cannot, the DejaVu fallback is used with a warning.
  void setFontPath(std::string path);
  // The game view in output pixels. Default: the whole output; the app gives less (with bars)
  // only at shapes beyond 4:3 and 21:9.
  void setViewport(SDL_Rect view);
  SDL_Rect viewport() const { return viewport_; }

  // Rasterises every sprite under the resources (SVGs on `threads` workers, PNGs as they are)
  // and uploads them here, on the calling thread. Texts already in the world are rendered too,
  // so the first frame does not stall. False if any sprite failed (each one logged).
  bool prepare(World& world, int threads = 8);
  // Whether prepare logs how long it took (not in runs that must log the same each time).
  void setLogTimes(bool on) { logTimes_ = on; }
  // After setViewport with a new size: re-rasterises the sprites whose pixel size changed.
  void onViewResized();
  // Clears, builds the draw list and draws it. Never rasterises a sprite: one that was not
  // prepared, or could not be rasterised, draws as the placeholder (a magenta and white
  // checkerboard, plain to see), with one warning.
  void render(World& world);

  size_t textureCount() const { return textures_.size(); }  // sprite textures
  const DrawList& drawList() const { return list_; }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the size asked for (the texture may be a pixel larger)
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
    std::string error;
  };

  bool rasterise(std::vector<Job>& jobs);
  void targetSize(const Sprite& sprite, int& width, int& height) const;
  SDL_Texture* spriteTexture(const Sprite* sprite);
  // A picture registered during play (a photo): loaded from its PNG when first drawn, the one
  // kind of picture read while the game runs. A file still being written is tried again on
  // later frames; one that never loads warns once and draws as nothing.
  SDL_Texture* lateTexture(const Sprite* sprite);
  SDL_Texture* placeholder();
  void drawQuads(const DrawItem& item);
  void drawText(const TextDraw& text);
  const TextTexture* textFor(const TextDraw& text);
  const TextTexture* textTexture(const std::string& text, int pixels, int wrap, TextAlign align);
  TTF_Font* font(int pixels);
  ScreenMapping mapping(const World& world) const;
  void closeFonts();
  void clearTexts();

  SDL_Renderer* renderer_;
  Resources& resources_;
  bool ttfReady_ = false;
  std::string fontPath_ = DEFAULT_FONT;
  std::string fontInUse_;  // resolved on first use
  bool fontFailed_ = false;
  std::map<int, TTF_Font*> fonts_;
  SDL_Rect viewport_{0, 0, 1280, 720};
  int threads_ = 8;
  bool logTimes_ = true;

  std::unordered_map<const Sprite*, SpriteTexture> textures_;
  // Sprites of another Resources object with the same path (found once by path).
  std::unordered_map<const Sprite*, const Sprite*> aliases_;
  std::unordered_set<const Sprite*> warned_;
  static constexpr int LATE_TRIES = 300;  // frames a photo may take to appear on disk
  std::unordered_map<const Sprite*, int> lateTries_;
  std::unordered_set<const Sprite*> broken_;  // could not be rasterised: drawn as the placeholder
  SDL_Texture* placeholder_ = nullptr;
  std::unordered_map<std::string, TextTexture> texts_;
  std::string textKey_;  // reused: looking a text up allocates nothing

  DrawList list_;
  std::vector<int> quadIndices_;
  uint64_t frame_ = 0;
};

}  // namespace engine
