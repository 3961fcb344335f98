/*
 * Reads JSON layouts into checked definitions and builds live objects from them. Parsing takes two
 * passes: the first gathers object paths and component types, the second reads the values and
 * checks references against them, so an object may refer to one declared further down. Faults
 * collect in a shared list, and a single one makes the parse return null. Building creates all
 * objects and components before it runs the field setters, and activates components last. Parsed
 * files are cached, and the scene manifest, build.json, is read here too.
 */
#include "engine/Layout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

// A key outside this set is reported and fails the layout. A key added here also needs a branch in
// readObject, or it would be accepted and silently ignored.
const std::set<std::string, std::less<>> OBJECT_KEYS = {"name",  "tag",  "active",     "position", "rotation",
                                                        "scale", "size", "components", "children"};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Pass one: object paths and the component types declared on each.
struct Collected {
  // A component whose type is missing or unregistered stays in the list as null, so positions
  // match the file's components array. Objects that share a path share one list.
  std::unordered_map<std::string, std::vector<const TypeInfo*>> objects;
  // How often each path occurs; checkPath accepts a reference only where the count is 1.
  std::unordered_map<std::string, int> pathCounts;
};

// Walks depth first and stays silent about malformed parts, because readObject meets the same JSON
// later and reports them. A nameless object under "A" gets the path "A/", the same one readObject
// gives it.
void collect(const Json& obj, const std::string& parentPath, Collected& out, std::vector<std::string>& errors,
             const std::string& file) {
  if (!obj.is_object()) return;
  std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "";
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  out.pathCounts[path]++;
  // Creates the entry even when there are no components, so componentsAt can tell an object
  // without components from a path that does not exist.
  auto& types = out.objects[path];
  if (obj.contains("components") && obj["components"].is_array()) {
    for (const Json& c : obj["components"]) {
      const TypeInfo* t = nullptr;
      if (c.is_object() && c.contains("type") && c["type"].is_string())
        t = Registry::global().find(c["type"].get<std::string>());
      types.push_back(t);
    }
  }
  if (obj.contains("children") && obj["children"].is_array())
    for (const Json& child : obj["children"]) collect(child, path, out, errors, file);
}

// Takes only JSON true and false, not 0 or 1. On failure out keeps its default.
bool readBool(const Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// Pass two: everything, with faults reported.
struct Reader {
  // Copied for each object, so its path and field can change freely while the faults still go to
  // the one shared list.
  ParseContext base;
  LayoutFile* file;

  // Fills def and recurses into the children. Apart from a value that is no object at all, a fault
  // does not end the read: the loop goes on to the next key, so one parse can report many faults.
  void readObject(const Json& obj, const std::string& parentPath, ObjectDef& def) {
    ParseContext ctx = base;
    // Until the object's own name is known, faults are reported under its parent.
    ctx.objectPath = parentPath.empty() ? "(root)" : parentPath;
    if (!obj.is_object()) {
      ctx.field = "-";
      ctx.error("an object must be a JSON object");
      return;
    }
    if (!obj.contains("name") || !obj["name"].is_string() || obj["name"].get<std::string>().empty()) {
      ctx.field = "name";
      ctx.error("every object needs a name");
    } else {
      def.name = obj["name"].get<std::string>();
    }
    // The slash separates the steps of a path: an object named "A/B" would get the same path as a
    // child B of A.
    if (def.name.find('/') != std::string::npos) {
      ctx.field = "name";
      ctx.error("a name cannot contain '/'");
    }
    def.path = parentPath.empty() ? def.name : parentPath + "/" + def.name;
    ctx.objectPath = def.path;
    ++file->objectCount;

    for (auto it = obj.begin(); it != obj.end(); ++it) {
      ctx.field = it.key();
      const Json& v = it.value();
      const std::string& key = it.key();
      if (!OBJECT_KEYS.count(key)) {
        ctx.error("unknown key " + inQuotes(key));
      } else if (key == "tag") {
        if (v.is_string())
          def.tag = v.get<std::string>();
        else
          ctx.error("expected text");
      } else if (key == "active") {
        if (!readBool(v, def.active)) ctx.error("expected boolean");
      } else if (key == "position") {
        if (!detail::readVec3(v, def.position)) ctx.error("expected [x, y] or [x, y, z]");
      } else if (key == "rotation") {
        // A single number is a turn about z: 90 becomes {0, 0, 90}.
        float z;
        if (detail::readFloat(v, z))
          def.rotation = {0, 0, z};
        else if (!detail::readVec3(v, def.rotation))
          ctx.error("expected degrees about z or [x, y, z]");
      } else if (key == "scale") {
        float s;
        if (detail::readFloat(v, s))
          def.scale = {s, s, s};
        else if (!detail::readVec3(v, def.scale))
          ctx.error("expected a number or [x, y, z]");
      } else if (key == "size") {
        if (!detail::readVec2(v, def.size)) ctx.error("expected [width, height]");
      } else if (key == "components") {
        if (!v.is_array())
          ctx.error("expected a list of components");
        else
          for (size_t i = 0; i < v.size(); ++i) readComponent(v[i], ctx, def);
      } else if (key == "children") {
        if (!v.is_array()) {
          ctx.error("expected a list of objects");
        } else {
          // Sized before the loop, so each call writes straight into its own slot and no growth
          // moves the definitions meanwhile.
          def.children.resize(v.size());
          for (size_t i = 0; i < v.size(); ++i) readObject(v[i], def.path, def.children[i]);
        }
      }
    }
  }

  // ctx is taken by value, so the field names set here do not leak into the caller's context.
  void readComponent(const Json& c, ParseContext ctx, ObjectDef& def) {
    // Each way out of this method pushes exactly one entry, faulty or not, so the size equals the
    // index in the file: the third component is reported as components[2].
    ctx.field = "components[" + std::to_string(def.components.size()) + "]";
    ComponentDef comp;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      ctx.error("a component needs a \"type\"");
      def.components.push_back(std::move(comp));
      return;
    }
    const std::string typeName = c["type"].get<std::string>();
    comp.type = Registry::global().find(typeName);
    if (!comp.type) {
      ctx.field = "type";
      ctx.error("unknown component type " + inQuotes(typeName));
      def.components.push_back(std::move(comp));
      return;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      ctx.field = typeName + "." + key;
      if (key == "enabled") {
        if (!readBool(it.value(), comp.enabled)) ctx.error("expected boolean");
        continue;
      }
      const FieldInfo* field = comp.type->field(key);
      if (!field) {
        ctx.error("unknown field " + inQuotes(key) + " of " + typeName);
        continue;
      }
      // A setter is kept only if parsing this field added no fault, so a parser may report an
      // error and still return one.
      const size_t before = base.errors->size();
      FieldSetter setter = field->parse(it.value(), ctx);
      if (setter && base.errors->size() == before) comp.setters.push_back(std::move(setter));
    }
    def.components.push_back(std::move(comp));
  }
};

// Remembers every path a reference uses, so a build indexes only those.
struct ReferenceRecorder {
  // Points to the path set of the layout being parsed on this thread. It is null outside a parse,
  // and checkPath then records nothing.
  static thread_local std::unordered_set<std::string>* current;
};
thread_local std::unordered_set<std::string>* ReferenceRecorder::current = nullptr;

}  // namespace

// ---- ParseContext ---------------------------------------------------------------------------

void ParseContext::error(std::string_view message) const {
  // Joins file, object path, field and message into one line. Without a list to write to, the
  // message is dropped.
  if (errors) errors->push_back(file + ": " + objectPath + ": " + field + ": " + std::string(message));
}

// A reference must name exactly one object: two children "Star" under "Sky" make "Sky/Star"
// ambiguous. Success has a side effect: the path is recorded, and only recorded paths are put into
// the object map that the setters receive during a build.
bool ParseContext::checkPath(std::string_view path) const {
  if (!pathCounts) return false;
  auto it = pathCounts->find(std::string(path));
  if (it == pathCounts->end()) {
    error("no object at " + inQuotes(path) + " in this file");
    return false;
  }
  if (it->second > 1) {
    error("the path " + inQuotes(path) + " names " + std::to_string(it->second) + " objects");
    return false;
  }
  if (ReferenceRecorder::current) ReferenceRecorder::current->insert(std::string(path));
  return true;
}

// The result points into the maps of the running parse, so it must not be kept beyond it. It is
// null for an unknown path, and the list itself can hold null types.
const std::vector<const TypeInfo*>* ParseContext::componentsAt(std::string_view path) const {
  if (!objects) return nullptr;
  auto it = objects->find(std::string(path));
  return it == objects->end() ? nullptr : &it->second;
}

std::shared_ptr<const LayoutFile> ParseContext::loadTemplate(std::string_view path) const {
  if (!layouts) return nullptr;
  // The template's own faults are held back in a separate list, so that the line naming the
  // reference comes before them. Added to the outer list, they make the outer layout fail as well.
  std::vector<std::string> sub;
  auto file = layouts->load(std::string(path), sub);
  if (!file) {
    error("the template " + inQuotes(path) + " cannot be used");
    if (errors) errors->insert(errors->end(), sub.begin(), sub.end());
  }
  return file;
}

// ---- Layouts --------------------------------------------------------------------------------

Layouts::Layouts(std::filesystem::path root, Resources* resources) : root_(std::move(root)), resources_(resources) {}
Layouts::~Layouts() = default;

// Looks in the cache, checks the path and only then reads the file. A failed parse is not cached,
// so the next call reads the file again and repeats its faults.
std::shared_ptr<const LayoutFile> Layouts::load(const std::string& path, std::vector<std::string>& errors) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  // Paths are relative to the root and use forward slashes. The dots are searched for as plain
  // text, so a name like "a..b.json" is refused too.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/' ||
      path.find('\\') != std::string::npos) {
    errors.push_back(path + ": (file): (file): a layout path must stay inside the layout folder");
    return nullptr;
  }
  // loading_ holds the files whose parse is still running. If A uses B as a template and B uses A,
  // the second load of A ends here instead of recursing without end.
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
  // The parse can come back into load through loadTemplate, so the mark must be set before it and
  // removed after it.
  loading_.insert(path);
  auto file = parse(path, ss.str(), errors);
  loading_.erase(path);
  if (file) cache_[path] = file;
  return file;
}

std::shared_ptr<const LayoutFile> Layouts::parse(const std::string& name, std::string_view text,
                                                 std::vector<std::string>& errors) {
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Cuts off the JSON library's exception tag, so that the message starts at "parse error at
    // line ...".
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
  // The caller's list may already hold faults, so success is judged by growth, not by emptiness:
  // with 2 entries before, 2 afterwards means success and 3 means null.
  const size_t before = errors.size();
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back(name + ": (file): objects: a layout is {\"objects\": [ ... ]}");
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") errors.push_back(name + ": (file): " + it.key() + ": unknown key " + inQuotes(it.key()));

  Collected collected;
  // Every root is collected before the first is read; otherwise a reference from the first root to
  // the last would be reported as missing.
  for (const Json& root : doc["objects"]) collect(root, "", collected, errors, name);

  Reader reader;
  reader.base.file = name;
  reader.base.errors = &errors;
  reader.base.resources = resources_;
  reader.base.layouts = this;
  reader.base.objects = &collected.objects;
  reader.base.pathCounts = &collected.pathCounts;
  reader.file = file.get();
  // A template is parsed in the middle of the layout that uses it. Saving and restoring the
  // pointer keeps the template's references out of the outer file's set.
  auto* saved = ReferenceRecorder::current;
  ReferenceRecorder::current = &file->referencedPaths;
  const Json& roots = doc["objects"];
  file->roots.resize(roots.size());
  for (size_t i = 0; i < roots.size(); ++i) reader.readObject(roots[i], "", file->roots[i]);
  ReferenceRecorder::current = saved;

  if (errors.size() != before) return nullptr;
  return file;
}

// Reads the manifest once. After a failure manifestRead_ stays false, so the next call tries
// again.
bool Layouts::readManifest(std::string* error) {
  if (manifestRead_) return true;
  std::ifstream in(root_ / "build.json");
  if (!in) {
    if (error) *error = "build.json: (file): (file): cannot read the scene manifest in " + root_.string();
    return false;
  }
  try {
    Json doc = Json::parse(in);
    // An earlier attempt may have failed partway through the list and left entries behind.
    scenes_.clear();
    // A missing "scenes" key or an entry that is not text throws, and the handler below turns that
    // into the error message.
    for (const Json& s : doc.at("scenes")) scenes_.push_back(s.get<std::string>());
  } catch (const std::exception& e) {
    if (error) *error = std::string("build.json: (file): scenes: ") + e.what();
    return false;
  }
  manifestRead_ = true;
  return true;
}

// An empty result means failure, with the reason in error if the caller passed one. With 3 scenes,
// the indices 0 to 2 are valid.
std::string Layouts::sceneFile(int buildIndex, std::string* error) {
  if (!readManifest(error)) return {};
  if (buildIndex < 0 || buildIndex >= int(scenes_.size())) {
    if (error) *error = "build.json: (file): scenes: no scene at build index " + std::to_string(buildIndex);
    return {};
  }
  return scenes_[buildIndex];
}

// A manifest that cannot be read counts as having no scenes, and the reason is discarded.
int Layouts::sceneCount() { return readManifest(nullptr) ? int(scenes_.size()) : 0; }

std::vector<std::string> Layouts::allLayoutPaths() const {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(root_, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // Relative to the root and with forward slashes on every platform, the form that load accepts.
    const std::string rel = std::filesystem::relative(it->path(), root_).generic_string();
    // Only the manifest at the root is left out; a build.json in a subfolder is listed as a
    // layout.
    if (rel != "build.json") out.push_back(rel);
  }
  // Directory iteration has no fixed order, so sorting keeps the list stable between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Building -------------------------------------------------------------------------------

struct LayoutBuilder {
  World& world;
  const LayoutFile& layout;
  BuildContext ctx;
  // Pairs each new component with its definition for the setters that run later. The definitions
  // are pointed to, not copied, so the layout must live until the build ends.
  std::vector<std::pair<Component*, const ComponentDef*>> components;

  GameObject& make(const ObjectDef& def, GameObject* parent) {
    GameObject& o = world.createObject(def.name, parent);
    o.setTag(def.tag);
    o.activeSelf_ = def.active;
    Transform& t = o.transform();
    t.setLocalPosition(def.position);
    t.setLocalEulerAngles(def.rotation);
    t.setLocalScale(def.scale);
    t.setSize(def.size);
    // Indexes only objects that a reference uses. checkPath let through only unique paths, so no
    // second object can compete for the same key.
    if (layout.referencedPaths.count(def.path)) ctx.objects.emplace(def.path, &o);
    for (const ComponentDef& c : def.components) {
      // The type is not null in a parsed layout: an unknown type is a fault, and a parse with
      // faults returns no file.
      Component* comp = o.addComponent(*c.type);
      comp->enabled_ = c.enabled;
      components.emplace_back(comp, &c);
    }
    // Children come after the parent's own components, so the setters later run for a parent
    // before its children.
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
  // Reserves room for two components per object, so 30 objects give 60 entries. More than that
  // still works; the vector just grows.
  b.components.reserve(layout.objectCount * 2);
  std::vector<GameObject*> roots;
  // A count rather than a flag lets builds nest: the end of an inner build does not end the outer
  // one.
  ++world.buildDepth_;
  for (const ObjectDef& def : layout.roots) roots.push_back(&b.make(def, parent));
  // All objects and components exist by now, so a setter can resolve a reference to any of them,
  // whatever their order in the file.
  for (auto& [comp, def] : b.components)
    for (const FieldSetter& set : def->setters) set(*comp, b.ctx);
  --world.buildDepth_;
  // Activation waits until the setters have filled the fields. If the world is still building, the
  // roots are returned without being activated here.
  if (!world.building())
    for (GameObject* r : roots) r->activateComponents();
  return roots;
}

}  // namespace engine
