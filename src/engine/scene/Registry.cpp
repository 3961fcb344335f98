/*
 * Looks component types up by name or C++ type, turns JSON field values into C++ values, and runs
 * event lists. Layout fields are handled in two stages. While a file is read, the check and parse
 * functions test the JSON against a ParseContext and keep references as path strings. While a tree
 * is built, the load and find functions, and the resolver made by parseEventList, turn those paths
 * into live objects through a BuildContext. A bool reader returns false only for a wrong JSON
 * shape; a bad reference or resource goes to ctx.error and still returns true, so one fault is not
 * reported twice.
 */
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"

namespace engine {

// ---- TypeInfo and Registry ------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // Linear search in list order: the first match wins, and null means the type has no such field.
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

const RoutineInfo* TypeInfo::routine(std::string_view n) const {
  for (const auto& r : routines)
    if (r.name == n) return &r;
  return nullptr;
}

const Component& TypeInfo::prototype() const {
  // Layouts are also read on a worker thread while a loading screen shows.
  static std::mutex made;
  // The lock covers both the test and the creation, so two threads cannot each run the factory.
  // One mutex serves all types and is not recursive, so a factory must not itself ask for a
  // prototype.
  std::lock_guard lock(made);
  if (!prototype_) prototype_ = factory();
  return *prototype_;
}

Registry& Registry::global() {
  // Made on first use, so code that registers types during static initialization does not depend
  // on the order in which source files are initialized.
  static Registry registry;
  return registry;
}

const TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
  // Taken before the move below empties info. Both maps hold plain pointers to the heap object
  // that types_ owns, so they stay valid when types_ grows.
  const TypeInfo* raw = info.get();
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  types_.push_back(std::move(info));
  return *raw;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::of(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& t : types_) out.push_back(t->name);
  // Sorted so that the result does not depend on registration order.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Field value readers --------------------------------------------------------------------

namespace detail {

// Accepts whole and fractional JSON numbers alike; out is left untouched on failure.
bool readFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  out = v.get<float>();
  return true;
}

bool readVec2(const Json& v, Vec2& out) {
  // The size is tested before the elements, because indexing a const array past its end is
  // undefined.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool readVec3(const Json& v, Vec3& out) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  // z may be left out: [3, 4] reads as (3, 4, 0).
  out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
  return true;
}

// Takes three or four numbers, used as they are without clamping, or a string "#RRGGBB" or
// "#RRGGBBAA". Alpha is full when omitted: "#FF8000" gives 1, 128/255 (about 0.502), 0 and 1.
bool readColor(const Json& v, Color& out) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return false;
      c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned parts[4] = {255, 255, 255, 255};
    // Seven characters make three pairs and leave parts[3] at 255; nine make four.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      const std::string hex = s.substr(1 + i * 2, 2);
      // stoul alone would not do: it throws on "zz" but reads "1g" as 1, ignoring the rest.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      parts[i] = unsigned(std::stoul(hex, nullptr, 16));
    }
    out = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
    return true;
  }
  return false;
}

bool checkObjectRef(const Json& v, const ParseContext& ctx, std::string& path) {
  if (!v.is_string()) return false;
  path = v.get<std::string>();
  if (!ctx.checkPath(path)) {
    path.clear();
    return true;  // reported; the caller must not report the type too
  }
  return true;
}

// No live component exists while a file is read, so isA is asked about each declared type's
// prototype instead. This lets a test based on dynamic_cast accept derived types as well.
bool checkComponentRef(const Json& v, const ParseContext& ctx,
                       const std::function<bool(const Component&)>& isA, std::string_view typeName,
                       std::string& path) {
  if (!v.is_string()) return false;
  path = v.get<std::string>();
  if (!ctx.checkPath(path)) return true;
  const auto* types = ctx.componentsAt(path);
  const bool has = types && std::any_of(types->begin(), types->end(),
                                        [&](const TypeInfo* t) { return t && isA(t->prototype()); });
  if (!has) ctx.error("the object " + std::string("\"") + path + "\" has no " + std::string(typeName));
  return true;
}

// When several components match, the first in the object's own order is taken.
Component* findComponent(GameObject* o, const std::function<bool(const Component&)>& isA) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (isA(*c)) return c.get();
  return nullptr;
}

const Sprite* loadSprite(BuildContext& b, const std::string& path) {
  // An empty path means no sprite, so it gives null without a lookup.
  return b.resources && !path.empty() ? b.resources->sprite(path) : nullptr;
}

const AudioClip* loadClip(BuildContext& b, const std::string& path) {
  return b.resources && !path.empty() ? b.resources->clip(path) : nullptr;
}

bool checkSprite(const Json& v, const ParseContext& ctx, std::string& path) {
  if (v.is_null()) return true;  // explicitly none
  if (!v.is_string()) return false;
  path = v.get<std::string>();
  if (ctx.resources && !ctx.resources->hasSprite(path)) ctx.error("no sprite \"" + path + "\"");
  // Each path is kept once, at the place where it was first met; an empty path is not collected.
  if (ctx.spritePaths && !path.empty() &&
      std::find(ctx.spritePaths->begin(), ctx.spritePaths->end(), path) == ctx.spritePaths->end())
    ctx.spritePaths->push_back(path);
  return true;
}

bool checkClip(const Json& v, const ParseContext& ctx, std::string& path) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  path = v.get<std::string>();
  if (ctx.resources && !ctx.resources->hasClip(path)) ctx.error("no sound clip \"" + path + "\"");
  return true;
}

std::string typeNameOf(const Component& c) { return std::string(c.typeName()); }

std::string registeredName(std::type_index type) {
  const TypeInfo* t = Registry::global().of(type);
  return t ? t->name : "such component";
}

namespace {
// An event entry as read from the file. Text and numbers are final and sit in arg; an object or
// collider argument stays a path in argPath until a tree exists.
struct PendingEntry {
  std::string target, component, operation, argPath;
  OpArg arg;
  ArgKind kind = ArgKind::None;
};
}  // namespace

// Goes on after a bad entry so that one read reports the faults of all entries. Returns nullopt
// for a non-array, which is not reported here, and also after entry faults, which are. Only on
// success is resolve set, and the list returned then is empty: resolve fills it for each build.
std::optional<EventList> parseEventList(const Json& v, const ParseContext& ctx,
                                        std::function<void(EventList&, BuildContext&)>& resolve) {
  if (!v.is_array()) return std::nullopt;
  std::vector<PendingEntry> entries;
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    // A copy, so the field name can grow for this entry alone: "Button.onClick" becomes
    // "Button.onClick[1]" for the second, and fail(".op") then reports "Button.onClick[1].op".
    ParseContext ectx = ctx;
    ectx.field = ctx.field + "[" + std::to_string(i) + "]";
    const Json& e = v[i];
    auto fail = [&](const std::string& sub, const std::string& message) {
      ParseContext f = ectx;
      f.field += sub;
      f.error(message);
      ok = false;
    };
    if (!e.is_object()) {
      fail("", "an event entry is {\"target\": path, \"op\": name, \"arg\": value}");
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "op" && it.key() != "component" && it.key() != "arg")
        fail("." + it.key(), "unknown key \"" + it.key() + "\"");
    if (!e.contains("target") || !e["target"].is_string()) {
      fail(".target", "expected the path of the target object");
      continue;
    }
    if (!e.contains("op") || !e["op"].is_string()) {
      fail(".op", "expected an operation name");
      continue;
    }
    PendingEntry p;
    p.target = e["target"].get<std::string>();
    p.operation = e["op"].get<std::string>();
    {
      ParseContext t = ectx;
      t.field += ".target";
      // The error count is compared as well, so a fault reported during checkPath rejects the
      // entry even if the call returned true.
      const size_t before = ctx.errors ? ctx.errors->size() : 0;
      if (!t.checkPath(p.target) || (ctx.errors && ctx.errors->size() != before)) {
        ok = false;
        continue;
      }
    }
    const auto* types = ctx.componentsAt(p.target);
    const OperationInfo* op = nullptr;
    if (e.contains("component")) {
      if (!e["component"].is_string()) {
        fail(".component", "expected a component type name");
        continue;
      }
      p.component = e["component"].get<std::string>();
      const bool onObject = types && std::any_of(types->begin(), types->end(), [&](const TypeInfo* t) {
                              return t && t->name == p.component;
                            });
      if (!onObject) {
        fail(".component", "the object \"" + p.target + "\" has no " + p.component);
        continue;
      }
      // The name was just matched against a type on the target, and this lookup counts on that
      // type being registered.
      op = Registry::global().find(p.component)->operation(p.operation);
    } else if (types) {
      // With no component named, the first declared type that has the operation is chosen. Its
      // name is stored, so invoke later looks for that same component type.
      for (const TypeInfo* t : *types)
        if (t && (op = t->operation(p.operation))) {
          p.component = t->name;
          break;
        }
    }
    if (!op) {
      fail(".op", "unknown operation \"" + p.operation + "\" on \"" + p.target + "\"");
      continue;
    }
    p.kind = op->arg;
    const bool hasArg = e.contains("arg");
    if (p.kind == ArgKind::None) {
      // Argument faults only clear ok; the entry is still added below, but the whole list is
      // dropped after the loop.
      if (hasArg) fail(".arg", "\"" + p.operation + "\" takes no argument");
    } else if (!hasArg) {
      fail(".arg", "\"" + p.operation + "\" takes " + argKindName(p.kind));
    } else {
      const Json& a = e["arg"];
      ParseContext actx = ectx;
      actx.field += ".arg";
      switch (p.kind) {
        case ArgKind::Text:
          if (a.is_string())
            p.arg = a.get<std::string>();
          else
            fail(".arg", "expected text");
          break;
        case ArgKind::Number:
          if (a.is_number())
            p.arg = a.get<float>();
          else
            fail(".arg", "expected a number");
          break;
        case ArgKind::Object:
        case ArgKind::Collider:
          if (!a.is_string()) {
            fail(".arg", "expected an object path");
            break;
          }
          p.argPath = a.get<std::string>();
          if (!actx.checkPath(p.argPath)) {
            ok = false;
            break;
          }
          if (p.kind == ArgKind::Collider) {
            const auto* argTypes = ctx.componentsAt(p.argPath);
            const bool hasCollider =
                argTypes && std::any_of(argTypes->begin(), argTypes->end(), [](const TypeInfo* t) {
                  // Testing the prototype with dynamic_cast also accepts types derived from
                  // BoxCollider.
                  return t && dynamic_cast<const BoxCollider*>(&t->prototype());
                });
            if (!hasCollider) fail(".arg", "the object \"" + p.argPath + "\" has no BoxCollider");
          }
          break;
        case ArgKind::None: break;
      }
    }
    entries.push_back(std::move(p));
  }
  if (!ok) return std::nullopt;
  // Captures entries by value, since the local vector is gone by the time a tree is built. It
  // copies from them and never moves, because each build needs them again to point at its own
  // fresh objects.
  resolve = [entries](EventList& list, BuildContext& b) {
    list = EventList::empty();
    for (const PendingEntry& p : entries) {
      EventEntry e;
      GameObject* target = b.object(p.target);
      // A target that cannot be found becomes an empty reference; the entry is kept, not skipped.
      e.target = target ? target->ref() : Ref<GameObject>();
      e.component = p.component;
      e.operation = p.operation;
      e.argument = p.arg;
      if (p.kind == ArgKind::Object) e.argument = b.object(p.argPath);
      if (p.kind == ArgKind::Collider) {
        GameObject* o = b.object(p.argPath);
        // If no collider is found, the argument is still of the collider kind, holding null,
        // instead of becoming "no argument".
        e.argument = o ? o->getComponent<BoxCollider>() : static_cast<BoxCollider*>(nullptr);
      }
      list.add(std::move(e));
    }
  };
  return EventList::empty();
}

bool parseTemplate(const Json& v, const ParseContext& ctx, Template& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  out.path = v.get<std::string>();
  out.layout = ctx.loadTemplate(out.path);
  // Skipped when the template did not load, since there are then no roots to count.
  if (out.layout && out.layout->roots.size() != 1)
    ctx.error("the template \"" + out.path + "\" must hold exactly one root object");
  // A piece built into this layout shows its pictures with it: they are this layout's too (for
  // reading a screen's pictures ahead).
  if (out.layout && ctx.spritePaths)
    for (const std::string& path : out.layout->spritePaths)
      if (std::find(ctx.spritePaths->begin(), ctx.spritePaths->end(), path) == ctx.spritePaths->end())
        ctx.spritePaths->push_back(path);
  return true;
}

}  // namespace detail

// ---- Event lists ----------------------------------------------------------------------------

void EventList::invoke(GameObject* touched) const {
  // Runs a copy: any entry may change the list it belongs to (replace its button's handlers).
  const std::vector<EventEntry> snapshot = entries_;
  for (const EventEntry& e : snapshot) {
    // A listener entry is a plain callback: it gets neither the touched object nor the stored
    // argument, and needs no target.
    if (e.listener) {
      e.listener();
      continue;
    }
    GameObject* target = e.target.get();
    // An object already marked for destruction counts as gone. A failed entry is logged and the
    // following ones still run.
    if (!target || target->destroyRequested()) {
      Log::error("event \"" + e.operation + "\": its target is gone");
      continue;
    }
    Component* receiver = nullptr;
    for (auto& c : target->components()) {
      const TypeInfo* t = c->typeInfo();
      if (!t) continue;
      // A named component must match by exact type name; an empty name takes the first component
      // that has the operation.
      if (e.component.empty() ? t->operation(e.operation) != nullptr : t->name == e.component) {
        receiver = c.get();
        break;
      }
    }
    if (!receiver) {
      Log::error("event \"" + e.operation + "\": no component of \"" + target->path() + "\" has it");
      continue;
    }
    const OperationInfo* op = receiver->typeInfo() ? receiver->typeInfo()->operation(e.operation) : nullptr;
    // For an operation that takes the touched object, that object replaces the argument from the
    // layout; with nothing touched the operation gets an empty argument. Otherwise the stored
    // argument is passed on.
    if (op && op->takesTouched)
      receiver->call(e.operation, touched ? OpArg(touched) : OpArg());
    else
      receiver->call(e.operation, e.argument);
  }
}

}  // namespace engine
