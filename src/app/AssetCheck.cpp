#include "app/AssetCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "game/StringKeys.h"
#include "game/ads/AdsLayoutCheck.h"
#include "game/core/BuildSettings.h"

namespace app {

namespace {

// Whether a press can land on the object or on something under it: an Image (a raycast target
// unless told otherwise) or a Text that is one.
bool pressable(const nlohmann::json& object) {
  // The object's own components come first; a missing or non-array list counts as having none.
  if (const auto c = object.find("components"); c != object.end() && c->is_array())
    for (const auto& component : *c) {
      if (!component.is_object()) continue;
      const std::string type = component.value("type", "");
      const auto flag = component.find("raycastTarget");
      // A flag that is absent or not a boolean counts as unset, which leaves an Image pressable
      // and a Text not.
      const bool set = flag != component.end() && flag->is_boolean();
      if (type == "Image" && (!set || flag->get<bool>())) return true;
      if (type == "Text" && set && flag->get<bool>()) return true;
    }
  // One pressable descendant at any depth is enough, so the search stops at the first.
  if (const auto ch = object.find("children"); ch != object.end() && ch->is_array())
    for (const auto& child : *ch)
      if (child.is_object() && pressable(child)) return true;
  return false;
}

// A button with nothing a finger can land on never fires (the consent's privacy link once).
void findUnpressableButtons(const nlohmann::json& object, const std::string& file, const std::string& parent,
                            std::vector<std::string>& out) {
  if (!object.is_object()) return;
  const std::string path =
      parent.empty() ? object.value("name", "?") : parent + "/" + object.value("name", "?");
  bool button = false;
  if (const auto c = object.find("components"); c != object.end() && c->is_array())
    for (const auto& component : *c)
      button = button || (component.is_object() && component.value("type", "") == "Button");
  if (button && !pressable(object))
    out.push_back(file + ": " + path +
                  ": a Button with no raycast target on it or under it can never be pressed");
  if (const auto ch = object.find("children"); ch != object.end() && ch->is_array())
    for (const auto& child : *ch) findUnpressableButtons(child, file, path, out);
}

std::string readLayoutText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole file, beyond what the game reads at start (the root tag and the tail): a picture
// damaged in its middle draws wrongly or not at all, and the rasteriser says nothing.
std::optional<std::string> checkSpriteFile(const std::string& path, const engine::Sprite& sprite) {
  if (!sprite.svg || sprite.broken) return std::nullopt;  // a broken one is reported as loaded
  std::ifstream in(sprite.file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  if (!engine::xmlWellFormed(text.str(), &why))
    return "sprite " + path + ": " + sprite.file.string() + " is not well-formed XML: " + why;
  return std::nullopt;
}

// Every page of an Ogg file (the game reads only its first and last): a file cut short or
// damaged on the way plays wrongly or stops early.
std::optional<std::string> checkClipFile(const std::string& path, const engine::AudioClip& clip) {
  if (clip.file.extension() == ".wav") {
    // The game plays what a WAV cut short still has; its RIFF header says how long it was.
    std::ifstream in(clip.file, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const uint64_t declared = uint64_t{head[4]} | (uint64_t{head[5]} << 8U) | (uint64_t{head[6]} << 16U) |
                              (uint64_t{head[7]} << 24U);
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(clip.file, ec);
    // 0 and the maximum are what writers that stream leave there: no length to hold it to.
    if (!ec && declared != 0 && declared != 0xffffffffU && declared + 8 > size)
      return "clip " + path + ": " + clip.file.string() + " is cut short: its header says " +
             std::to_string(declared + 8) + " bytes, the file has " + std::to_string(size);
    return std::nullopt;
  }
  if (clip.file.extension() != ".ogg") return std::nullopt;
  std::string why;
  if (!engine::oggIntact(clip.file, &why))
    return "clip " + path + ": " + clip.file.string() + " is damaged: " + why;
  return std::nullopt;
}

}  // namespace

std::string AssetCheckReport::summary() const {
  std::string s = "check: " + std::to_string(layouts) + " layouts, " + std::to_string(sprites) +
                  " sprites, " + std::to_string(clips) + " clips, ";
  s += faults.empty() ? std::string("no faults")
                      : std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults");
  return s;
}

namespace {

// Text keys and "{language}" clip paths anywhere in a layout file.
void collectNames(const nlohmann::json& j, std::set<std::string>& keys, std::set<std::string>& voices) {
  if (j.is_object()) {
    if (j.value("type", "") == "Text" && j.contains("key") && j["key"].is_string())
      keys.insert(j["key"].get<std::string>());
    for (const auto& [name, value] : j.items()) collectNames(value, keys, voices);
  } else if (j.is_array()) {
    for (const auto& v : j) collectNames(v, keys, voices);
  } else if (j.is_string() && j.get<std::string>().find("{language}") != std::string::npos) {
    voices.insert(j.get<std::string>());
  }
}

}  // namespace

std::vector<std::string> checkStrings(const std::filesystem::path& assetRoot,
                                      const std::vector<std::string>& codeKeys) {
  namespace fs = std::filesystem;
  std::vector<std::string> faults;
  std::set<std::string> used(codeKeys.begin(), codeKeys.end()), voices;
  const fs::path layoutRoot = assetRoot / "layouts";
  std::error_code ec;
  if (fs::is_directory(layoutRoot, ec))
    for (fs::recursive_directory_iterator it(layoutRoot, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") {
        // Too deep a file is the layout check's fault to report; walking it here would not return.
        const std::string text = readLayoutText(it->path());
        if (engine::jsonNestingWithin(text, engine::MAX_LAYOUT_NESTING))
          collectNames(nlohmann::json::parse(text, nullptr, false), used, voices);
      }

  engine::LogCapture quiet;  // the tables' own warnings become the lines below
  const engine::Strings strings(assetRoot / "strings");
  const auto english = engine::Strings::readTable(assetRoot / "strings" / "en.json");
  for (const std::string& key : used)
    if (!english.contains(key)) faults.push_back("strings: en: missing \"" + key + "\"");
  for (const std::string& tag : strings.languages()) {
    std::string error;
    const auto table = engine::Strings::readTable(assetRoot / "strings" / (tag + ".json"), &error);
    if (!error.empty()) faults.push_back("strings: " + tag + ": " + error);
    for (const auto& [key, text] : english)
      if (!table.contains(key)) faults.push_back("strings: " + tag + ": missing \"" + key + "\"");
    for (const auto& [key, text] : table)
      if (!used.contains(key)) faults.push_back("strings: " + tag + ": unused \"" + key + "\"");
    for (const std::string& voice : voices) {
      std::string path = voice;
      path.replace(path.find("{language}"), 10, tag);
      engine::Resources resources(assetRoot);
      if (!resources.hasClip(path)) faults.push_back("strings: " + tag + ": no voice \"" + path + "\"");
    }
  }
  return faults;
}

namespace {
// A fault as one whole printed line: a NUL would cut it short, a line break or a C1 control
// (U+0080 to U+009F, UTF-8 C2 80 to C2 9F) would break it. Each is written \xNN (a C1 control as
// its two bytes); other text, letters of any language included, stays as it is.
std::string oneLine(const std::string& line) {
  static const char* HEX = "0123456789ABCDEF";
  std::string out;
  out.reserve(line.size());
  auto escape = [&](unsigned char b) {
    out += "\\x";
    out += HEX[b >> 4];
    out += HEX[b & 15];
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    const bool c1 = b == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    if (c1) {
      escape(b);
      escape(static_cast<unsigned char>(line[++i]));
    } else if (b < 0x20 || b == 0x7f) {
      escape(b);
    } else {
      out += char(b);
    }
  }
  return out;
}
}  // namespace

AssetCheckReport checkAssets(const std::filesystem::path& assetRoot) {
  AssetCheckReport report;
  auto fault = [&](std::string line) {
    if (std::find(report.faults.begin(), report.faults.end(), line) == report.faults.end())
      report.faults.push_back(std::move(line));
  };
  // What the resources and layouts log about a file is a fault of that file.
  engine::LogCapture log;
  engine::Resources resources(assetRoot);
  engine::Layouts layouts(assetRoot / "layouts", &resources);

  const int scenes = layouts.sceneCount();
  if (scenes == 0) {
    std::string error;
    layouts.sceneFile(0, &error);
    fault(error.empty() ? "build.json: (file): scenes: no scene at build index 0" : error);
  }
  for (int i = 0; i < scenes; ++i) {
    std::string error;
    const std::string file = layouts.sceneFile(i, &error);
    if (file.empty())
      fault(error);
    else if (!std::filesystem::is_regular_file(layouts.root() / file))
      fault("build.json: (file): scenes: scene " + std::to_string(i) + " is " + file +
            ", which does not exist");
  }

  // The build's settings, as the app reads them at start-up.
  for (const std::string& line : game::BuildSettings::load(assetRoot / "settings.json").faults())
    fault("settings.json: " + line);

  for (const std::string& path : layouts.allLayoutPaths()) {
    ++report.layouts;
    std::vector<std::string> errors;
    layouts.load(path, errors);
    for (auto& e : errors) fault(e);
    const std::string text = readLayoutText(layouts.root() / path);
    if (!engine::jsonNestingWithin(text, engine::MAX_LAYOUT_NESTING)) continue;  // reported by load()
    const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
    for (auto& e : game::checkAdEntries(tree, path)) fault(e);
    std::vector<std::string> unpressable;
    if (tree.is_object())
      if (const auto objects = tree.find("objects"); objects != tree.end() && objects->is_array())
        for (const auto& o : *objects) findUnpressableButtons(o, path, "", unpressable);
    for (auto& e : unpressable) fault(e);
  }

  for (const std::string& path : resources.allSpritePaths()) {
    ++report.sprites;
    const engine::Sprite* sprite = resources.sprite(path);
    if (!sprite || sprite->broken) continue;  // logged
    // Decoded in full: a file with a good header can still be one the loader cannot draw.
    SDL_Surface* s = IMG_Load(sprite->file.string().c_str());
    if (!s) fault("sprite " + path + ": cannot decode " + sprite->file.string() + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    if (auto line = checkSpriteFile(path, *sprite)) fault(std::move(*line));
  }

  for (const std::string& path : resources.allClipPaths()) {
    ++report.clips;
    const engine::AudioClip* clip = resources.clip(path);
    if (!clip) continue;  // logged
    if (clip->length <= 0) fault("clip " + path + ": " + clip->file.string() + " holds no sound");
    if (clip->file.extension() == ".wav") {
      SDL_AudioSpec format;
      Uint8* data = nullptr;
      Uint32 bytes = 0;
      if (!SDL_LoadWAV(clip->file.string().c_str(), &format, &data, &bytes))
        fault("clip " + path + ": cannot decode " + clip->file.string() + ": " + SDL_GetError());
      SDL_FreeWAV(data);
    }
    if (auto line = checkClipFile(path, *clip)) fault(std::move(*line));
  }

  for (std::string& line : checkStrings(assetRoot, game::codeStringKeys())) fault(std::move(line));

  for (const engine::LogLine& line : log.lines())
    if (line.level != engine::LogLevel::Info) fault(line.text);
  for (std::string& line : report.faults) line = oneLine(line);
  return report;
}

}  // namespace app
