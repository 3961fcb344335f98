#pragma once
// platform/sdl: the renderer's texts. Fonts (one shipped face, opened at each size asked),
// fitting a text to its box, and texts rendered once into textures (white glyphs, tinted when
// drawn) and kept while they are drawn. Used by SdlRenderer's frame; the app measures through it.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList.h"

namespace engine {

class Resources;

// A colour channel (0 to 1) as a byte.
inline uint8_t toByte(float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

class SdlTexts {
 public:
  // Every text in every language is drawn in this one face, shipped with the game under the
  // asset root: Andika, made for beginning readers (a single-storey a and g, a capital I, a small
  // l and a 1 that do not look alike), with proper Cyrillic and Turkish letters.
  static constexpr const char* FONT_FILE = "fonts/Andika-Bold.ttf";
  // Texts not drawn for this many frames give their texture back (counters, changing captions).
  static constexpr uint64_t IDLE_FRAMES = 600;

  // Fonts are read from the resources' asset root (FONT_FILE) unless setFontPath gives a file.
  SdlTexts(SDL_Renderer* renderer, const Resources& resources);
  ~SdlTexts();
  SdlTexts(const SdlTexts&) = delete;
  SdlTexts& operator=(const SdlTexts&) = delete;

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

  struct TextTexture {
    SDL_Texture* texture = nullptr;  // null: could not be rendered, do not retry every frame
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  // The texture a text of the draw list is drawn with (made on first use); null when the text
  // draws nothing.
  const TextTexture* textFor(const TextDraw& text);
  // The corners of a text's quad; false when it draws nothing.
  bool textVertices(const TextDraw& text, const TextTexture& tex, SDL_Vertex out[4]) const;
  void drawText(const TextDraw& text);

  // The frame being drawn: texts used now are marked with it.
  void setFrame(uint64_t frame) { frame_ = frame; }
  // Gives back the textures of texts not drawn for IDLE_FRAMES; true if any went (a new
  // texture may then come back at the old one's address).
  bool dropIdle();
  // Pixels of the kept text textures.
  size_t pixelBytes() const;

 private:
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
  void closeFonts();
  void clearTexts();

  SDL_Renderer* renderer_;
  const Resources& resources_;
  bool ttfReady_ = false;
  std::string fontPath_;   // empty: the shipped FONT_FILE
  std::string fontInUse_;  // resolved on first use
  bool fontFailed_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, int> fitted_;  // by text, size, wrap and box height
  std::map<int, LineExtent> lineExtents_;        // by size
  std::unordered_map<std::string, TextTexture> texts_;
  std::string textKey_;  // reused: looking a text up allocates nothing
  uint64_t frame_ = 0;
};

}  // namespace engine
