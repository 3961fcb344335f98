/*
 * Turns layout JSON into checked definitions, caches them by path and builds scene objects from
 * them. Layouts::load passes a file's text through parse to parseJson, which walks the document
 * twice: collect notes the object paths and their component types, then Reader fills the
 * definitions, so a reference may name an object further down. ParseContext carries the error list
 * and those tables to the field parsers. A parse that adds an error yields no file, and the
 * builder relies on this when it dereferences component types. Building makes the whole tree, runs
 * the field setters, and then wakes the roots.
 */
#include "engine/scene/Layout.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

enum class ObjectKey {
  Unknown,
  Name,
  Tag,
  Active,
  Position,
  Rotation,
  Scale,
  Size,
  Anchor,
  Components,
  Children
};

// Every key of every object is matched here, so one pass over a short table (lengths first)
// rather than a set lookup followed by a chain of string compares.
constexpr std::pair<std::string_view, ObjectKey> OBJECT_KEYS[] = {{"name", ObjectKey::Name},
                                                                  {"tag", ObjectKey::Tag},
                                                                  {"active", ObjectKey::Active},
                                                                  {"position", ObjectKey::Position},
                                                                  {"rotation", ObjectKey::Rotation},
                                                                  {"scale", ObjectKey::Scale},
                                                                  {"size", ObjectKey::Size},
                                                                  {"anchor", ObjectKey::Anchor},
                                                                  {"components", ObjectKey::Components},
                                                                  {"children", ObjectKey::Children}};

ObjectKey objectKey(std::string_view key) {
  for (const auto& [name, k] : OBJECT_KEYS)
    if (key == name) return k;
  return ObjectKey::Unknown;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// One lookup per member: operator[] on a const object would build a key string every time.
const Json* member(const Json& obj, std::string_view key) {
  // The pointer leads into the document and is good only while that lives unchanged.
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Null covers both a missing key and a value that is not text, so callers report the two alike.
const std::string* memberText(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// Pass one: object paths and the component types declared on each.
struct Collected {
  // An unknown or missing type is kept as null, so a place in the list matches the place in the
  // object's "components". A count above 1 in pathCounts marks a path that checkPath refuses as
  // ambiguous.
  std::unordered_map<std::string, std::vector<const TypeInfo*>> objects;
  std::unordered_map<std::string, int> pathCounts;
};

// path holds the parent's path on entry and is given back that way; one buffer for the walk.
void collect(const Json& obj, std::string& path, Collected& out) {
  if (!obj.is_object()) return;
  const size_t parentLength = path.size();
  if (parentLength) path += '/';
  // An unnamed child of "Menu" is filed under "Menu/"; the second pass reports the missing name.
  if (const std::string* name = memberText(obj, "name")) path += *name;
  out.pathCounts[path]++;
  // Objects with the same path share this entry and append their types to it.
  auto& types = out.objects[path];
  if (const Json* components = member(obj, "components"); components && components->is_array()) {
    for (const Json& c : *components) {
      const std::string* type = c.is_object() ? memberText(c, "type") : nullptr;
      types.push_back(type ? Registry::global().find(*type) : nullptr);
    }
  }
  if (const Json* children = member(obj, "children"); children && children->is_array())
    for (const Json& child : *children) collect(child, path, out);
  // With "Menu" on entry the length is 4: "Menu/Play" is cut back to "Menu" before the next
  // sibling is read.
  path.resize(parentLength);
}

// Leaves out as it was on failure, so the definition keeps its default. Numbers and text are not
// converted.
bool readBool(const Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// Pass two: everything, with faults reported.
struct Reader {
  // Copied for each object. Its spritePaths is switched off and on by readObject during the walk,
  // while the error list is shared through the pointer.
  ParseContext base;
  LayoutFile* file;

  void readObject(const Json& obj, const std::string& parentPath, ObjectDef& def) {
    // A subtree hidden in the layout (a popup) is not shown when the layout is built: its
    // sprites are not among those read ahead for it.
    std::vector<std::string>* shown = base.spritePaths;
    // Looked up ahead of the field loop, since it must cover the components and children wherever
    // "active" stands among the keys. Below a hidden object the saved pointer is already null, so
    // a child marked active does not bring the list back.
    if (const Json* active = obj.is_object() ? member(obj, "active") : nullptr;
        active && active->is_boolean() && !active->get<bool>())
      base.spritePaths = nullptr;
    readObjectFields(obj, parentPath, def);
    base.spritePaths = shown;
  }

  void readObjectFields(const Json& obj, const std::string& parentPath, ObjectDef& def) {
    // A copy of its own, so reading a child cannot change the path or field that this object's
    // later errors name.
    ParseContext ctx = base;
    ctx.objectPath = parentPath.empty() ? "(root)" : parentPath;
    if (!obj.is_object()) {
      ctx.field = "-";
      ctx.error("an object must be a JSON object");
      return;
    }
    const std::string* name = memberText(obj, "name");
    if (!name || name->empty()) {
      ctx.field = "name";
      ctx.error("every object needs a name");
    } else {
      def.name = *name;
    }
    // With a slash in it, an object "a/b" would have the same path as a child "b" of "a". Reading
    // goes on after this fault so that one parse reports as many as it can.
    if (def.name.find('/') != std::string::npos) {
      ctx.field = "name";
      ctx.error("a name cannot contain '/'");
    }
    if (parentPath.empty()) {
      def.path = def.name;
    } else {
      def.path.reserve(parentPath.size() + 1 + def.name.size());
      def.path.append(parentPath).append(1, '/').append(def.name);
    }
    ctx.objectPath = def.path;
    // Used by the builder to reserve room.
    ++file->objectCount;

    // The field is named only when there is a fault to report: most keys have none.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      auto fault = [&ctx, &key](std::string_view message) {
        ctx.field = key;
        ctx.error(message);
      };
      switch (objectKey(key)) {
        case ObjectKey::Unknown: fault("unknown key " + inQuotes(key)); break;
        case ObjectKey::Name:  // read above
          break;
        case ObjectKey::Tag:
          if (v.is_string())
            def.tag = v.get_ref<const std::string&>();
          else
            fault("expected text");
          break;
        case ObjectKey::Active:
          if (!readBool(v, def.active)) fault("expected boolean");
          break;
        case ObjectKey::Position:
          if (!detail::readVec3(v, def.position)) fault("expected [x, y] or [x, y, z]");
          break;
        case ObjectKey::Rotation: {
          // A lone number turns about z: 90 gives {0, 0, 90}. z is written only when readFloat
          // succeeds, and is not used otherwise.
          float z;
          if (detail::readFloat(v, z))
            def.rotation = {0, 0, z};
          else if (!detail::readVec3(v, def.rotation))
            fault("expected degrees about z or [x, y, z]");
          break;
        }
        case ObjectKey::Scale: {
          // A lone number scales evenly: 2 gives {2, 2, 2}.
          float s;
          if (detail::readFloat(v, s))
            def.scale = {s, s, s};
          else if (!detail::readVec3(v, def.scale))
            fault("expected a number or [x, y, z]");
          break;
        }
        case ObjectKey::Size:
          if (!detail::readVec2(v, def.size)) fault("expected [width, height]");
          break;
        case ObjectKey::Anchor:
          // The type is tested first because get_ref throws on a value that is not a string.
          if (!v.is_string() || !anchorFromName(v.get_ref<const std::string&>(), def.anchor))
            fault(
                "expected one of \"left\", \"right\", \"top\", \"bottom\", \"topLeft\", \"topRight\", "
                "\"bottomLeft\", \"bottomRight\"");
          break;
        case ObjectKey::Components:
          if (!v.is_array()) {
            fault("expected a list of components");
          } else {
            def.components.reserve(def.components.size() + v.size());
            for (const Json& c : v) readComponent(c, ctx, def);
          }
          break;
        case ObjectKey::Children:
          if (!v.is_array()) {
            fault("expected a list of objects");
          } else {
            // Sized once before the recursion, so the reference each readObject call holds stays
            // good while it fills its child.
            def.children.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) readObject(v[i], def.path, def.children[i]);
          }
          break;
      }
    }
  }

  // ctx is the object's: only its field changes, and the object's loop sets that again next.
  void readComponent(const Json& c, ParseContext& ctx, ObjectDef& def) {
    ComponentDef comp;
    const std::string* type = c.is_object() ? memberText(c, "type") : nullptr;
    if (!type) {
      // The number of components so far is this one's index: a fault in the third entry reads
      // "components[2]".
      ctx.field.assign("components[").append(std::to_string(def.components.size())).append(1, ']');
      ctx.error("a component needs a \"type\"");
      def.components.push_back(std::move(comp));
      return;
    }
    const std::string& typeName = *type;
    comp.type = Registry::global().find(typeName);
    if (!comp.type) {
      ctx.field = "type";
      ctx.error("unknown component type " + inQuotes(typeName));
      // Faulty components are added too, which keeps that index right for the ones after them.
      def.components.push_back(std::move(comp));
      return;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      // The type was resolved before this loop, because the other keys can only be looked up in
      // its fields.
      if (key == "type") continue;
      ctx.field.assign(typeName).append(1, '.').append(key);
      if (key == "enabled") {
        if (!readBool(it.value(), comp.enabled)) ctx.error("expected boolean");
        continue;
      }
      const FieldInfo* field = comp.type->field(key);
      if (!field) {
        ctx.error("unknown field " + inQuotes(key) + " of " + typeName);
        continue;
      }
      // A parser may report a fault and still return a setter, so the setter is kept only if the
      // error count has not moved.
      const size_t before = base.errors->size();
      FieldSetter setter = field->parse(it.value(), ctx);
      if (setter && base.errors->size() == before) comp.setters.push_back(std::move(setter));
    }
    def.components.push_back(std::move(comp));
  }
};

// Path lookups take a view; the maps want a std::string, so one reused key instead of a fresh
// allocation per reference.
const std::string& lookupKey(std::string_view path) {
  // One buffer per thread, as the preload worker parses beside the main thread. The next call
  // overwrites it, so the result must be used at once and not held.
  static thread_local std::string key;
  key.assign(path.data(), path.size());
  return key;
}

// Remembers every path a reference uses, so a build indexes only those.
struct ReferenceRecorder {
  // Null except during parseJson, which points it at the file being read. Being per thread, it
  // keeps the worker's references apart from the main thread's.
  static thread_local std::unordered_set<std::string>* current;
};
thread_local std::unordered_set<std::string>* ReferenceRecorder::current = nullptr;

}  // namespace

// ---- ParseContext ---------------------------------------------------------------------------

void ParseContext::error(std::string_view message) const {
  if (errors) errors->push_back(file + ": " + objectPath + ": " + field + ": " + std::string(message));
}

bool ParseContext::checkPath(std::string_view path) const {
  // Without a table the path is refused and no error is added.
  if (!pathCounts) return false;
  auto it = pathCounts->find(lookupKey(path));
  if (it == pathCounts->end()) {
    error("no object at " + inQuotes(path) + " in this file");
    return false;
  }
  if (it->second > 1) {
    error("the path " + inQuotes(path) + " names " + std::to_string(it->second) + " objects");
    return false;
  }
  // Recorded only once the path is known to name exactly one object, so the builder can map it
  // without choosing between several.
  if (ReferenceRecorder::current) ReferenceRecorder::current->insert(std::string(path));
  return true;
}

// Null means there is no table or no such object. The list itself may hold null for components of
// unknown type.
const std::vector<const TypeInfo*>* ParseContext::componentsAt(std::string_view path) const {
  if (!objects) return nullptr;
  auto it = objects->find(lookupKey(path));
  return it == objects->end() ? nullptr : &it->second;
}

std::shared_ptr<const LayoutFile> ParseContext::loadTemplate(std::string_view path) const {
  if (!layouts) return nullptr;
  // Collected apart, so that the line naming the template comes before the faults found inside it.
  // Added to the outer list, they make the outer layout fail too.
  std::vector<std::string> sub;
  auto file = layouts->load(std::string(path), sub);
  if (!file) {
    error("the template " + inQuotes(path) + " cannot be used");
    if (errors) errors->insert(errors->end(), sub.begin(), sub.end());
  }
  return file;
}

// ---- Layouts --------------------------------------------------------------------------------

Layouts::Layouts(std::filesystem::path root, Resources* resources)
    : root_(std::move(root)), resources_(resources) {}
Layouts::~Layouts() {
  if (preloaded_.valid()) preloaded_.wait();
}

void Layouts::preload(std::vector<std::string> paths) {
  // Assigning a new future over a running one would lose the layouts it has read; this merges them
  // first.
  takePreloaded();  // one worker at a time
  // The worker has its own reader and its own view of the asset folder (the main thread's
  // Resources is not to be shared): it only asks whether sprite and clip files are there.
  std::optional<std::filesystem::path> assets;
  if (resources_) assets = resources_->root();
  // The launch policy forces a thread; a deferred task would not start until get. Root, assets and
  // paths are captured by value, so the task touches no member of this object.
  preloaded_ = std::async(std::launch::async, [root = root_, assets, paths = std::move(paths)] {
    std::optional<Resources> resources;
    if (assets) resources.emplace(*assets);
    Layouts worker(root, resources ? &*resources : nullptr);
    std::vector<std::string> errors;  // load() on the main thread reports them
    // Templates load through the same worker, so they end up in its cache and come back with the
    // layouts that use them. A layout that fails is not cached, and load reads it again.
    for (const std::string& path : paths) worker.load(path, errors);
    return std::move(worker.cache_);
  });
}

void Layouts::takePreloaded() {
  if (!preloaded_.valid()) return;
  // get waits for the worker and leaves the future invalid, so the merge happens once. emplace
  // keeps an entry that is already cached.
  for (auto& [path, file] : preloaded_.get()) cache_.emplace(path, std::move(file));
}

void Layouts::clearCache() {
  if (preloaded_.valid()) preloaded_.wait();
  // The result is dropped unread, otherwise the next load would bring the old files back. Layouts
  // handed out earlier live on through their shared pointers.
  preloaded_ = {};
  cache_.clear();
}

std::shared_ptr<const LayoutFile> Layouts::load(const std::string& path, std::vector<std::string>& errors) {
  // Comes before the cache lookup, so a load during a preload waits for the worker instead of
  // parsing the same file twice.
  takePreloaded();
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  // empty is tested first because front is undefined on an empty string. Any ".." is refused, even
  // within a name such as "a..b.json".
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/' ||
      path.find('\\') != std::string::npos) {
    errors.push_back(path + ": (file): (file): a layout path must stay inside the layout folder");
    return nullptr;
  }
  // Holds the paths whose parse is under way. If A uses template B and B uses A, the second
  // request for A arrives here while the first is still open; without the test the two would load
  // each other without end.
  if (loading_.count(path)) {
    errors.push_back(path + ": (file): (file): the layout includes itself");
    return nullptr;
  }
  std::ifstream in(root_ / path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": (file): (file): cannot read " + (root_ / path).string());
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  loading_.insert(path);
  auto file = parse(path, ss.str(), errors);
  loading_.erase(path);
  // Only a layout without faults is kept, so a failed one is read from disk again at the next
  // request.
  if (file) cache_[path] = file;
  return file;
}

// Runs before parsing because collect and readObject recurse once per nested object. With a limit
// of 2, "[[1]]" passes and "[[[1]]]" fails at its third bracket. Unbalanced brackets are left for
// the parser to report.
bool jsonNestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // Brackets inside text must not count, so the end of a string has to be found exactly: a
      // quote after a backslash does not close it, and a backslash after a backslash escapes
      // nothing further.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::shared_ptr<const LayoutFile> Layouts::parse(const std::string& name, std::string_view text,
                                                 std::vector<std::string>& errors) {
  if (!jsonNestingWithin(text, MAX_LAYOUT_NESTING)) {
    errors.push_back(name + ": (file): (json): nested deeper than " + std::to_string(MAX_LAYOUT_NESTING) +
                     " levels (objects within children, lists within lists): flatten it");
    return nullptr;
  }
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
    std::string what = e.what();
    // The library puts a bracketed exception name in front of its message, which is cut off here.
    // A message without these words, such as one for a number out of range, stays whole.
    const auto at = what.find("parse error");
    if (at != std::string::npos) what = what.substr(at);
    errors.push_back(name + ": (file): (json): " + what);
    return nullptr;
  }
  return parseJson(name, doc, errors);
}

std::shared_ptr<const LayoutFile> Layouts::parseJson(const std::string& name, const Json& doc,
                                                     std::vector<std::string>& errors) {
  auto file = std::make_shared<LayoutFile>();
  file->path = name;
  // The caller's list may already hold errors from other layouts; only growth from here on counts
  // against this one.
  const size_t before = errors.size();
  const Json* objects = doc.is_object() ? member(doc, "objects") : nullptr;
  if (!objects || !objects->is_array()) {
    errors.push_back(name + ": (file): objects: a layout is {\"objects\": [ ... ]}");
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects")
      errors.push_back(name + ": (file): " + it.key() + ": unknown key " + inQuotes(it.key()));

  Collected collected;
  std::string path;
  // All roots are collected before any is read, so a field in the first root can refer to an
  // object in the last.
  for (const Json& root : *objects) collect(root, path, collected);

  Reader reader;
  reader.base.file = name;
  reader.base.errors = &errors;
  reader.base.resources = resources_;
  reader.base.layouts = this;
  reader.base.objects = &collected.objects;
  reader.base.pathCounts = &collected.pathCounts;
  reader.base.spritePaths = &file->spritePaths;
  reader.file = file.get();
  // A template loaded from a field parser runs this function again on the same thread. Putting the
  // old pointer back lets the outer file go on recording its own references.
  auto* saved = ReferenceRecorder::current;
  ReferenceRecorder::current = &file->referencedPaths;
  const Json& roots = *objects;
  file->roots.resize(roots.size());
  for (size_t i = 0; i < roots.size(); ++i) reader.readObject(roots[i], "", file->roots[i]);
  ReferenceRecorder::current = saved;

  if (errors.size() != before) return nullptr;
  return file;
}

bool Layouts::readManifest(std::string* error) {
  // Only a successful read is remembered; after a failure the next call tries again.
  if (manifestRead_) return true;
  std::ifstream in(root_ / "build.json");
  if (!in) {
    if (error) *error = "build.json: (file): (file): cannot read the scene manifest in " + root_.string();
    return false;
  }
  try {
    Json doc = Json::parse(in);
    // An earlier attempt may have stopped at an entry that is not text, leaving the scenes before
    // it in the list.
    scenes_.clear();
    for (const Json& s : doc.at("scenes")) scenes_.push_back(s.get<std::string>());
  } catch (const std::exception& e) {
    if (error) *error = std::string("build.json: (file): scenes: ") + e.what();
    return false;
  }
  manifestRead_ = true;
  return true;
}

std::string Layouts::sceneFile(int buildIndex, std::string* error) {
  if (!readManifest(error)) return {};
  // Indices count from 0: with three scenes 0 to 2 are valid. Failure gives an empty string, with
  // the reason in error if the caller passed one.
  if (buildIndex < 0 || buildIndex >= int(scenes_.size())) {
    if (error) *error = "build.json: (file): scenes: no scene at build index " + std::to_string(buildIndex);
    return {};
  }
  return scenes_[buildIndex];
}

// An unreadable manifest and an empty scene list both give 0.
int Layouts::sceneCount() { return readManifest(nullptr) ? int(scenes_.size()) : 0; }

std::vector<std::string> Layouts::allLayoutPaths() const {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms do not throw on a file system error, so a missing folder gives an empty
  // list.
  if (!std::filesystem::is_directory(root_, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // The path inside the folder as listed: relative() would follow a linked file out of it.
    const std::string rel = it->path().lexically_relative(root_).generic_string();
    // Only the manifest at the top is left out; "sub/build.json" would be listed as a layout.
    if (rel != "build.json") out.push_back(rel);
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Building -------------------------------------------------------------------------------

struct LayoutBuilder {
  // Pairs each component made with its definition, so that the setters can run after the tree is
  // complete. The pairs point into the layout, which must outlive the build.
  World& world;
  const LayoutFile& layout;
  BuildContext ctx;
  std::vector<std::pair<Component*, const ComponentDef*>> components;

  GameObject& make(const ObjectDef& def, GameObject* parent) {
    GameObject& o = world.createObject(def.name, parent);
    o.setTag(def.tag);
    // Written directly rather than through setActive, since no callback is due while the tree is
    // being made.
    o.activeSelf_ = def.active;
    Transform& t = o.transform();
    t.setLocalPosition(def.position);
    t.setLocalEulerAngles(def.rotation);
    t.setLocalScale(def.scale);
    t.setSize(def.size);
    if (def.anchor != Anchor::SafeArea) o.setAnchor(def.anchor);
    // Lists only paths that a field refers to. checkPath has accepted these as unique, so emplace
    // meets each path once per build.
    if (layout.referencedPaths.count(def.path)) ctx.objects.emplace(def.path, &o);
    for (const ComponentDef& c : def.components) {
      // The type is not null here, because a component without one is a parse error and gives no
      // layout. Nothing wakes during a build, so enabled_ is in place before awake or onEnable can
      // run.
      Component* comp = o.addComponent(*c.type);
      comp->enabled_ = c.enabled;
      components.emplace_back(comp, &c);
    }
    for (const ObjectDef& child : def.children) make(child, &o);
    return o;
  }

  static std::vector<GameObject*> build(World& world, const LayoutFile& layout, GameObject* parent);
};

std::vector<GameObject*> buildLayout(World& world, const LayoutFile& layout, GameObject* parent) {
  return LayoutBuilder::build(world, layout, parent);
}

std::vector<GameObject*> LayoutBuilder::build(World& world, const LayoutFile& layout, GameObject* parent) {
  LayoutBuilder b{world, layout, {}, {}};
  b.ctx.world = &world;
  b.ctx.resources = &world.resources();
  // Room for two components per object; with more, the vector simply grows.
  b.components.reserve(layout.objectCount * 2);
  std::vector<GameObject*> roots;
  // A depth rather than a flag: a build started by a setter of another one leaves it above zero
  // when it ends, so the inner build does not wake its roots early.
  ++world.buildDepth_;
  for (const ObjectDef& def : layout.roots) roots.push_back(&b.make(def, parent));
  // Run after every object exists, so a reference may lead to an object made later. Components are
  // set up in the order they were made, parents before children.
  for (auto& [comp, def] : b.components)
    for (const FieldSetter& set : def->setters) set(*comp, b.ctx);
  --world.buildDepth_;
  // Fields are all set by now, so awake can use them. activateComponents returns at once for a
  // root that is inactive or lies under a hidden parent.
  if (!world.building())
    for (GameObject* r : roots) r->activateComponents();
  return roots;
}

}  // namespace engine
