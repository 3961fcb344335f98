#pragma once
// Layouts: scene files and screen templates as JSON object trees under assets/layouts/.
//
//   {"objects": [ {"name": "Canvas", "tag": "Untagged", "active": true,
//                  "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "size": [w, h],
//                  "anchor": "right",
//                  "components": [ {"type": "Image", "enabled": true, "sprite": "Demo/Heart"} ],
//                  "children": [ ... ] } ]}
//
// References to objects and components are paths inside the same file, from a root object's
// name down ("Canvas/Tray/LipBam"). Reading a file checks everything that can be checked
// before the game runs; each fault is one line "<file>: <object path>: <field>: <message>"
// and a file with any fault is refused as a whole. The parsed file is never changed:
// building it makes a fresh tree each time.

#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;
class GameObject;
class Resources;

// How deep a layout file may nest, in JSON levels (an object with children is two: the object
// and its list). The deepest of ours is 15. A deeper file is refused before it is parsed, so
// nothing that walks a tree (the reader, the builder, the checks) can run out of stack.
constexpr int MAX_LAYOUT_NESTING = 128;
// Whether JSON text nests no deeper than `limit` levels of [ and { (those in strings do not
// count). One pass, no recursion; text that is not JSON at all passes, for the parser to refuse.
bool jsonNestingWithin(std::string_view text, int limit);

struct ComponentDef {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldSetter> setters;
};

struct ObjectDef {
  std::string name;
  std::string tag = "Untagged";
  std::string path;
  bool active = true;
  Vec3 position;
  Vec3 rotation;
  Vec3 scale{1, 1, 1};
  Vec2 size{100, 100};
  Anchor anchor = Anchor::SafeArea;  // "anchor": an edge or corner of the view to hold to
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
};

struct LayoutFile {
  std::string path;
  std::vector<ObjectDef> roots;
  size_t objectCount = 0;
  std::unordered_set<std::string> referencedPaths;  // what a build must be able to look up
  // The sprites its fields name, with those of the templates it names (the pieces built into
  // it), in the order of the file, but for hidden objects': what a build of it shows at once,
  // for reading its pictures ahead.
  std::vector<std::string> spritePaths;
};

class Layouts {
 public:
  // resources may be null: sprite and clip paths are then not checked.
  Layouts(std::filesystem::path root, Resources* resources);
  ~Layouts();

  const std::filesystem::path& root() const { return root_; }
  // A file under the layout folder, parsed and checked once and then kept. Null on a fault,
  // with every fault appended to errors.
  std::shared_ptr<const LayoutFile> load(const std::string& path, std::vector<std::string>& errors);
  // Reads and checks these files, and the templates they name, on a worker thread while the
  // caller goes on; load() takes what it finished (waiting for it if need be), so a scene asked
  // for later is built from parsed templates at once. A file with a fault is left to load(),
  // which reads it again and reports. Main thread only, like load().
  void preload(std::vector<std::string> paths);
  // Parses text as if it were the named file (not kept).
  std::shared_ptr<const LayoutFile> parse(const std::string& name, std::string_view text,
                                          std::vector<std::string>& errors);
  // The scene of a build index from the manifest "build.json": {"scenes": ["scenes/Game.json", ...]}.
  std::string sceneFile(int buildIndex, std::string* error);
  int sceneCount();
  // Every .json file under the layout folder except the manifest, sorted.
  std::vector<std::string> allLayoutPaths() const;
  void clearCache();

 private:
  std::shared_ptr<const LayoutFile> parseJson(const std::string& name, const Json& doc,
                                              std::vector<std::string>& errors);
  bool readManifest(std::string* error);
  // Moves what the worker parsed into the cache, once it is done.
  void takePreloaded();

  std::filesystem::path root_;
  Resources* resources_;
  std::unordered_map<std::string, std::shared_ptr<const LayoutFile>> cache_;
  std::set<std::string> loading_;  // files being read, to catch a template that includes itself
  std::vector<std::string> scenes_;
  bool manifestRead_ = false;
  using Parsed = std::unordered_map<std::string, std::shared_ptr<const LayoutFile>>;
  std::future<Parsed> preloaded_;  // last: waited for before the rest goes

  friend struct ParseContext;
};

// Builds fresh objects from a parsed file under parent (null: as roots). Components awake and
// enable once the whole tree has its fields.
std::vector<GameObject*> buildLayout(World& world, const LayoutFile& layout, GameObject* parent);

}  // namespace engine
