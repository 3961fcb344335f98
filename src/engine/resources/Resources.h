#pragma once
// engine/resources: sprites and clips by resource path, and the stored settings.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/Strings.h"

namespace engine {

struct Sprite {
  std::string path;             // resource path, e.g. "LegSpa/Wax Stick"
  std::filesystem::path file;   // the .svg or .png it came from
  float width = 0, height = 0;  // natural size in reference pixels
  bool svg = false;
  // Registered during play from a PNG outside the assets (a photo): the renderer loads it when
  // it is first drawn, not with the assets at start.
  bool late = false;
  // The file is there but cannot be read (empty, cut short, not an SVG or PNG): it draws as the
  // placeholder, at PLACEHOLDER_SIZE.
  bool broken = false;
  static constexpr float PLACEHOLDER_SIZE = 64;
};

struct AudioClip {
  std::string path;
  std::filesystem::path file;
  double length = 0;  // seconds
  int sampleRate = 0;
  int channels = 0;
};

// Sprites and clips by resource path, loaded once and cached. Resource paths
// come from layouts, so anything that could reach outside the asset root
// (absolute, "..", backslash, NUL) is refused. Main thread only.
class Resources {
 public:
  explicit Resources(std::filesystem::path assetRoot);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& root() const;

  // <root>/sprites/<path>.svg, else .png. The same pointer every time, valid
  // for this object's life. Missing or refused: one warning per path, then nullptr silently.
  // There but unreadable (no size, an SVG without its closing tag, a PNG without its header):
  // one warning, and a sprite marked broken, which draws as the placeholder.
  const Sprite* sprite(std::string_view path);
  // <root>/sounds/<path>.wav, else .ogg (Vorbis or Opus). Same rules as sprite(), but an
  // unreadable clip (no header, an Ogg stream cut short) is nullptr: it is silent. A
  // "{language}" in the path stands for the current language (English where that language
  // has no such clip), so a voice is named once for every language.
  const AudioClip* clip(std::string_view path);

  // The words on screen (<root>/strings/), in the current language.
  Strings& strings() { return strings_; }
  const Strings& strings() const { return strings_; }
  // The language of texts and voices; clips already handed out keep theirs.
  void setLanguage(std::string_view tag) { strings_.setLanguage(tag); }

  // Registers a PNG file anywhere on disk (a photo the game took) as the sprite at `path`; the
  // file may still be being written. Its natural size is read from the file when it is there.
  // The same pointer for the same path; nullptr (with a warning) for a refused path or a path
  // that already names an asset sprite.
  const Sprite* registerPicture(std::string_view path, const std::filesystem::path& file);

  bool hasSprite(std::string_view path) const;

  // Sprites under these folders ("Folder" for "Folder/..."), replacing any given before, are
  // left out of the pictures prepared at start: a screen that shows one has it rasterised when
  // it is built. For sets of pictures of which a run needs one (the copies of a character).
  void deferFolders(std::vector<std::string> folders);
  bool deferred(std::string_view path) const;
  bool hasClip(std::string_view path) const;

  // Loaded so far, by path; the front end rasterises these.
  std::vector<const Sprite*> loadedSprites() const;
  // Every sprite or clip on disk as a resource path without extension, sorted.
  std::vector<std::string> allSpritePaths() const;
  std::vector<std::string> allClipPaths() const;

 private:
  // The path with "{language}" put in: the current language's when it has that clip, else English.
  std::string clipFor(std::string_view path) const;

  std::filesystem::path root_;
  std::vector<std::string> deferredFolders_;
  Strings strings_;
  // nullptr marks a path that failed, so it warns only once.
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

// From viewBox (width, height), else the width/height attributes (plain
// numbers or px). The <svg element must start within the first 4 KB.
std::optional<std::pair<float, float>> svgNaturalSize(std::string_view svgText);
// Whether an SVG file ends as one does: its closing </svg> within the last 4 KB, or a root
// closed in itself (<svg .../>) last (a file cut short has neither). Cheap: only the tail is read.
bool svgComplete(const std::filesystem::path& file);
// Whether the text is well-formed XML as far as drawing needs: tags balanced and closed,
// attributes quoted, comments and CDATA closed, one root. The first fault in *why.
bool xmlWellFormed(std::string_view text, std::string* why = nullptr);
// From the IHDR chunk.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file);
// Format and length from a RIFF/WAVE header; path is left empty.
std::optional<AudioClip> readWavInfo(const std::filesystem::path& file);
// Format and length from an Ogg Vorbis or Ogg Opus stream; path is left empty. A stream whose
// last page is cut off or is not its end (a file cut short) is refused.
std::optional<AudioClip> readOggInfo(const std::filesystem::path& file);

// Every page of an Ogg stream, read in full: the capture pattern, each page's CRC, page
// sequence numbers without a gap, and the end-of-stream page last. The first fault in *why.
bool oggIntact(const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace engine
