#include "platform/sdl/SdlTexts.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

SdlTexts::SdlTexts(SDL_Renderer* renderer, const Resources& resources)
    : renderer_(renderer), resources_(resources) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::warning(std::string("texts will not show: TTF_Init failed: ") + TTF_GetError());
}

SdlTexts::~SdlTexts() {
  clearTexts();
  closeFonts();
  if (ttfReady_) TTF_Quit();
}

void SdlTexts::setFontPath(std::string path) {
  fontPath_ = std::move(path);
  closeFonts();
  clearTexts();
}

void SdlTexts::closeFonts() {
  for (auto& [size, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  fontInUse_.clear();
  fontFailed_ = false;
  fitted_.clear();
  lineExtents_.clear();
}

void SdlTexts::clearTexts() {
  for (auto& [key, entry] : texts_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  texts_.clear();
}

bool SdlTexts::dropIdle() {
  bool dropped = false;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed >= IDLE_FRAMES) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  return dropped;
}

size_t SdlTexts::pixelBytes() const {
  size_t bytes = 0;
  for (const auto& [key, text] : texts_)
    if (text.texture) bytes += static_cast<size_t>(text.width) * static_cast<size_t>(text.height) * 4;
  return bytes;
}

TTF_Font* SdlTexts::font(int pixels) {
  auto found = fonts_.find(pixels);
  if (found != fonts_.end()) return found->second;
  TTF_Font* f = nullptr;
  if (ttfReady_ && !fontFailed_) {
    if (fontInUse_.empty()) {
      // Settle which file is used once, with one warning if a file given instead of the shipped
      // one cannot be opened. Nothing is looked for outside the assets.
      std::vector<std::string> paths;
      if (!fontPath_.empty()) paths.push_back(fontPath_);
      const std::string shipped = (resources_.root() / FONT_FILE).string();
      if (fontPath_ != shipped) paths.push_back(shipped);
      for (const std::string& path : paths) {
        f = TTF_OpenFont(path.c_str(), pixels);
        if (f) {
          fontInUse_ = path;
          break;
        }
        Log::warning("font \"" + path + "\" cannot be opened: " + TTF_GetError());
      }
      if (!f) {
        fontFailed_ = true;
        Log::warning("no font: texts will not show");
      }
    } else {
      f = TTF_OpenFont(fontInUse_.c_str(), pixels);
    }
  }
  fonts_[pixels] = f;
  return f;
}

namespace {

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<Uint32> codePoints(const std::string& text) {
  std::vector<Uint32> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

int lineWidth(TTF_Font* f, const std::string& line) {
  int w = 0, h = 0;
  return line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0 ? 0 : w;
}

// The lines `text` is drawn in: its own line breaks, and words wrapped at `wrap` pixels (0: no
// wrapping). A word wider than `wrap` stands alone on its line (fittedPixels makes the text
// smaller before that happens).
std::vector<std::string> wrapLines(TTF_Font* f, const std::string& text, int wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string paragraph = text.substr(start, end - start);
    if (wrap <= 0) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      size_t w = 0;
      while (w <= paragraph.size()) {
        const size_t next = std::min(paragraph.find(' ', w), paragraph.size());
        const std::string word = paragraph.substr(w, next - w);
        if (!word.empty()) {
          const std::string longer = line.empty() ? word : line + ' ' + word;
          if (!line.empty() && lineWidth(f, longer) > wrap) {
            lines.push_back(line);
            line = word;
          } else {
            line = longer;
          }
        }
        w = next + 1;
      }
      lines.push_back(line);
    }
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

// The lines stacked `pitch` apart, with `above` over the first baseline and `below` under the
// last, each aligned in the widest one's width: white on a transparent white, so that the
// glyphs' soft edges stay white where two lines' surfaces overlap.
SDL_Surface* renderLines(TTF_Font* f, const std::vector<std::string>& lines, int above, int below, int pitch,
                         TextAlign align) {
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const std::string& line : lines) {
    SDL_Surface* s =
        line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) width = std::max(width, s->w);
    rendered.push_back(s);
  }
  SDL_Surface* out = nullptr;
  if (width > 0) {
    const int height = static_cast<int>(lines.size() - 1) * pitch + above + below;
    out = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (out) {
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const int baselineInLine = TTF_FontAscent(f);
    for (size_t i = 0; i < rendered.size(); ++i) {
      if (!rendered[i]) continue;
      SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_BLEND);
      const int x = align == TextAlign::Left    ? 0
                    : align == TextAlign::Right ? width - rendered[i]->w
                                                : (width - rendered[i]->w) / 2;
      SDL_Rect to{x, static_cast<int>(i) * pitch + above - baselineInLine, rendered[i]->w, rendered[i]->h};
      SDL_BlitSurface(rendered[i], nullptr, out, &to);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return out;
}

}  // namespace

SdlTexts::LineExtent SdlTexts::lineExtent(TTF_Font* f, int pixels) {
  if (auto found = lineExtents_.find(pixels); found != lineExtents_.end()) return found->second;
  // The tallest and the deepest letters the string tables use; a letter the font lacks is left out.
  static const std::vector<Uint32> tall = codePoints("ÁÂÄÅÇÉÊÍÓÔÖÚÜĆŁŚŹŻİĞŞЁЙbdfhklt0123456789!?");
  static const std::vector<Uint32> deep = codePoints("gjpqyąęçşţ,;ДЦЩдрцщу");
  LineExtent e;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  for (Uint32 cp : tall)
    if (TTF_GlyphIsProvided32(f, cp) && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
      e.above = std::max(e.above, maxy);
  for (Uint32 cp : deep)
    if (TTF_GlyphIsProvided32(f, cp) && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
      e.below = std::max(e.below, -miny);
  // A font without those letters, or with odd metrics: its own ascent and descent.
  if (e.above <= 0 || e.above > TTF_FontAscent(f)) e.above = TTF_FontAscent(f);
  if (e.below <= 0 || e.below > -TTF_FontDescent(f)) e.below = -TTF_FontDescent(f);
  // Lines 1.2 times the size apart (more if the letters would touch), as body text is set.
  e.pitch = std::max(static_cast<int>(std::lround(pixels * 1.2)), e.above + e.below);
  lineExtents_[pixels] = e;
  return e;
}

bool SdlTexts::fontCovers(const std::string& text, int pixels) {
  TTF_Font* f = font(pixels);
  if (!f) return false;
  for (Uint32 cp : codePoints(text))
    if (cp > 0x20 && !TTF_GlyphIsProvided32(f, cp)) return false;
  return true;
}

int SdlTexts::fittedPixels(const std::string& text, int pixels, int wrap, int boxHeight, TextAlign align) {
  if (wrap <= 0 && boxHeight <= 0) return pixels;
  std::string key = text;
  key.push_back('\0');
  key += std::to_string(pixels) + ' ' + std::to_string(wrap) + ' ' + std::to_string(boxHeight);
  if (auto found = fitted_.find(key); found != fitted_.end()) return found->second;
  int fit = pixels;
  for (int p = pixels; p >= std::max(1, pixels / 2); p = std::min(p - 1, p * 15 / 16)) {
    fit = p;
    TTF_Font* f = font(p);
    if (!f) break;
    bool wordsFit = true;
    if (wrap > 0) {
      size_t start = 0;
      while (wordsFit && start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        int w = 0, h = 0;
        if (end > start && TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
          wordsFit = w <= wrap;
        start = end + 1;
      }
    }
    const TextTexture* t = wordsFit ? textTexture(text, p, wrap, align) : nullptr;
    if (t && t->texture && (boxHeight <= 0 || t->height <= boxHeight)) break;
  }
  if (fitted_.size() > 4096) fitted_.clear();  // texts that change all the time (a countdown)
  fitted_.emplace(std::move(key), fit);
  return fit;
}

SdlTexts::TextFit SdlTexts::measureText(const std::string& text, float fontSize, float boxWidth,
                                        float boxHeight) {
  const int wrap = static_cast<int>(std::lround(boxWidth));
  const int pixels = fittedPixels(text, static_cast<int>(std::lround(fontSize)), wrap,
                                  static_cast<int>(std::lround(boxHeight)), TextAlign::Center);
  const TextTexture* t = textTexture(text, pixels, wrap, TextAlign::Center);
  return t && t->texture ? TextFit{pixels, t->width, t->height} : TextFit{};
}

const SdlTexts::TextTexture* SdlTexts::textTexture(const std::string& text, int pixels, int wrap,
                                                   TextAlign align) {
  textKey_.assign(text);
  textKey_.push_back('\0');
  const int parts[3] = {pixels, wrap, static_cast<int>(align)};
  textKey_.append(reinterpret_cast<const char*>(parts), sizeof parts);
  auto found = texts_.find(textKey_);
  if (found != texts_.end()) {
    found->second.lastUsed = frame_;
    return &found->second;
  }

  TextTexture entry;
  entry.lastUsed = frame_;
  if (TTF_Font* f = font(pixels)) {
    // White glyphs, tinted when drawn: a fading or recoloured text reuses its texture.
    const LineExtent e = lineExtent(f, pixels);
    SDL_Surface* surface = renderLines(f, wrapLines(f, text, wrap), e.above, e.below, e.pitch, align);
    if (surface) {
      entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
    }
    if (!entry.texture) Log::warning("text \"" + text + "\" cannot be drawn: " + TTF_GetError());
    if (entry.texture) {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
  }
  return &texts_.emplace(textKey_, entry).first->second;
}

const SdlTexts::TextTexture* SdlTexts::textFor(const TextDraw& t) {
  const int pixels = static_cast<int>(std::lround(t.fontPixels));
  if (pixels < 1 || !(t.fontSize > 0)) return nullptr;
  // Lines wrap at the rectangle's width as it is before the text's own scale.
  const float k = t.fontPixels / t.fontSize;
  const int wrap = t.size.x > 0 ? static_cast<int>(std::lround(t.size.x * k)) : 0;
  const int boxHeight = t.size.y > 0 ? static_cast<int>(std::lround(t.size.y * k)) : 0;
  return textTexture(*t.text, fittedPixels(*t.text, pixels, wrap, boxHeight, t.align), wrap, t.align);
}

bool SdlTexts::textVertices(const TextDraw& t, const TextTexture& tex, SDL_Vertex out[4]) const {
  if (!tex.texture || !(t.fontSize > 0)) return false;
  // Output pixels per local unit when the text's own transform is not scaled.
  const float k = t.fontPixels / t.fontSize;

  // The run in the rectangle's local units, x to the right and y down from its centre.
  const float w = tex.width / k, h = tex.height / k;
  const float left = t.align == TextAlign::Left    ? -t.size.x * 0.5f
                     : t.align == TextAlign::Right ? t.size.x * 0.5f - w
                                                   : -w * 0.5f;
  const float top = -h * 0.5f;
  Vec2 topLeft = t.center + t.axisRight * left + t.axisDown * top;
  Vec2 right = t.axisRight * w, down = t.axisDown * h;
  // Upright and unscaled: land on whole pixels so the glyphs stay sharp.
  if (std::fabs(t.axisRight.y) < 1e-4f && std::fabs(t.axisDown.x) < 1e-4f &&
      std::fabs(t.axisRight.x - k) < 1e-3f && std::fabs(t.axisDown.y - k) < 1e-3f) {
    topLeft = {std::round(topLeft.x), std::round(topLeft.y)};
    right = {static_cast<float>(tex.width), 0};
    down = {0, static_cast<float>(tex.height)};
  }

  const SDL_Color colour{toByte(t.color.r), toByte(t.color.g), toByte(t.color.b), toByte(t.color.a)};
  const Vec2 corners[4] = {topLeft, topLeft + right, topLeft + right + down, topLeft + down};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) out[i] = SDL_Vertex{{corners[i].x, corners[i].y}, colour, {us[i], vs[i]}};
  return true;
}

void SdlTexts::drawText(const TextDraw& t) {
  const TextTexture* tex = textFor(t);
  SDL_Vertex v[4];
  if (!tex || !textVertices(t, *tex, v)) return;
  static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex->texture, v, 4, INDICES, 6);
}

}  // namespace engine
