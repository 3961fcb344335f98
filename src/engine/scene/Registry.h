/*
 * Builds a by-name table for each component type, so that layouts, events and timers can set
 * members and call methods without knowing the class. Registry::add() runs the type's describe(),
 * which fills a TypeInfo through Describe<T>. A layout value goes through two phases: a FieldCodec
 * checks the JSON at parse time and returns a closure, and the closure writes the member at build
 * time. Codecs for objects, components, sprites and clips therefore carry a path, not a pointer,
 * until the build. One parsed layout can so be applied to many instances.
 */
#pragma once
// Reflection for components. Each component type describes itself once, in a static function
// next to the class:
//
//   void FaceTreatmentView::describe(Describe<FaceTreatmentView>& d) {
//     d.field("dryLips", &FaceTreatmentView::dryLips);
//     d.operation("OnLipBamMode", &FaceTreatmentView::onLipBamMode);
//     d.routine("ClearFillAmount", &FaceTreatmentView::clearFillAmount);
//   }
//
// and is registered with Registry::global().add<FaceTreatmentView>(). The same table serves
// layout loading (fields by name), event lists, delayed calls, sequences and tween completions
// (operations and routines by name).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutContext.h"
#include "engine/scene/Operation.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"

namespace engine {

struct Sprite;
struct AudioClip;
class BoxCollider;

using Json = nlohmann::json;
using FieldSetter = std::function<void(Component&, BuildContext&)>;

struct FieldInfo {
  std::string name;
  std::string kind;  // what the layout must give, for messages: "number", "text", ...
  // Reads a layout value; on a fault reports through the context and returns an empty setter.
  std::function<FieldSetter(const Json&, const ParseContext&)> parse;
};

struct OperationInfo {
  std::string name;
  // World::invoke() schedules an operation only when this is None, as a delayed call carries no
  // argument.
  ArgKind arg = ArgKind::None;
  // The closures for an operation with an argument read it with std::get, which throws if the
  // OpArg holds another kind than arg says.
  std::function<void(Component&, const OpArg&)> call;
  // Takes the object its event list was fired with (a tool's touched area) instead of an
  // argument from the layout, which names it without one; called otherwise, it gets none.
  bool takesTouched = false;
};

struct RoutineInfo {
  std::string name;
  std::function<Routine(Component&)> make;
};

struct TypeInfo {
  std::string name;
  // typeid(void) fills the place until Registry::add() sets the real type, since type_index has no
  // default constructor.
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<RoutineInfo> routines;

  // Callers must allow for null: World::invoke() reports an unknown operation that way. The
  // results point into the vectors above, which must not change once the type is registered.
  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
  const RoutineInfo* routine(std::string_view n) const;
  // A detached instance made on first use, for type checks of layout references.
  const Component& prototype() const;

 private:
  mutable std::unique_ptr<Component> prototype_;
};

// Names of an enumeration's values for layouts; without a specialisation, layouts give numbers.
template <class E>
struct EnumNames {
  // A specialisation sets this to true and adds values, a range of name and value pairs that the
  // enumeration codec walks.
  static constexpr bool defined = false;
};

// ---- Field codecs ---------------------------------------------------------------------------
namespace detail {
bool readFloat(const Json& v, float& out);
bool readVec2(const Json& v, Vec2& out);
bool readVec3(const Json& v, Vec3& out);
bool readColor(const Json& v, Color& out);
// Object and component references by path inside the file.
bool checkObjectRef(const Json& v, const ParseContext& ctx, std::string& path);
bool checkComponentRef(const Json& v, const ParseContext& ctx,
                       const std::function<bool(const Component&)>& isA, std::string_view typeName,
                       std::string& path);
Component* findComponent(GameObject* o, const std::function<bool(const Component&)>& isA);
const Sprite* loadSprite(BuildContext& b, const std::string& path);
const AudioClip* loadClip(BuildContext& b, const std::string& path);
bool checkSprite(const Json& v, const ParseContext& ctx, std::string& path);
bool checkClip(const Json& v, const ParseContext& ctx, std::string& path);
// The codec below takes the returned optional only as a sign of success; what runs at build time
// comes out through resolve.
std::optional<EventList> parseEventList(const Json& v, const ParseContext& ctx,
                                        std::function<void(EventList&, BuildContext&)>& resolve);
bool parseTemplate(const Json& v, const ParseContext& ctx, Template& out);
std::string typeNameOf(const Component& c);
std::string registeredName(std::type_index type);
}  // namespace detail

// Describe::field() on a member of such a type stops the compile, so the gap cannot go unnoticed
// until run time.
template <class F, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be set from a layout

// The second phase of a codec, which writes the checked value into the member. A value of the
// wrong form gives nullopt instead, and the caller reports it with the codec's kind.
template <class F>
using Apply = std::function<void(F&, BuildContext&)>;

// For values that need nothing from the build. The closure holds its own copy, so it can run for
// one instance after another.
template <class F>
Apply<F> setTo(F value) {
  return [value](F& f, BuildContext&) { f = value; };
}

template <>
struct FieldCodec<bool> {
  static constexpr const char* kind = "boolean";
  static std::optional<Apply<bool>> parse(const Json& v, const ParseContext&) {
    // Nothing is converted: 0, 1 and "true" are refused.
    if (!v.is_boolean()) return std::nullopt;
    return setTo(v.get<bool>());
  }
};

template <>
struct FieldCodec<int> {
  static constexpr const char* kind = "whole number";
  static std::optional<Apply<int>> parse(const Json& v, const ParseContext&) {
    // 2 passes but 2.0 does not, as the JSON library keeps it as a floating-point number.
    if (!v.is_number_integer()) return std::nullopt;
    return setTo(v.get<int>());
  }
};

template <>
struct FieldCodec<float> {
  static constexpr const char* kind = "number";
  static std::optional<Apply<float>> parse(const Json& v, const ParseContext&) {
    float f;
    if (!detail::readFloat(v, f)) return std::nullopt;
    return setTo(f);
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kind = "text";
  static std::optional<Apply<std::string>> parse(const Json& v, const ParseContext&) {
    if (!v.is_string()) return std::nullopt;
    return setTo(v.get<std::string>());
  }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* kind = "[x, y]";
  static std::optional<Apply<Vec2>> parse(const Json& v, const ParseContext&) {
    Vec2 out;
    if (!detail::readVec2(v, out)) return std::nullopt;
    return setTo(out);
  }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* kind = "[x, y, z]";
  static std::optional<Apply<Vec3>> parse(const Json& v, const ParseContext&) {
    Vec3 out;
    if (!detail::readVec3(v, out)) return std::nullopt;
    return setTo(out);
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kind = "colour ([r, g, b, a] or \"#rrggbb[aa]\")";
  static std::optional<Apply<Color>> parse(const Json& v, const ParseContext&) {
    Color out;
    if (!detail::readColor(v, out)) return std::nullopt;
    return setTo(out);
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kind = "enumeration value";
  static std::optional<Apply<E>> parse(const Json& v, const ParseContext&) {
    // A number is cast as it stands, without a look at the names.
    if (v.is_number_integer()) return setTo(static_cast<E>(v.get<int>()));
    // if constexpr drops this block for enumerations without names, which have no values member to
    // compile against. A name must match exactly, case included.
    if constexpr (EnumNames<E>::defined) {
      if (v.is_string())
        for (auto& [name, value] : EnumNames<E>::values)
          if (v.get<std::string>() == name) return setTo(static_cast<E>(value));
    }
    return std::nullopt;
  }
};

// The path is checked while the layout is parsed, but the sprite is loaded in the closure, through
// the build's own context. The clip codec below works the same way.
template <>
struct FieldCodec<const Sprite*> {
  static constexpr const char* kind = "sprite path";
  static std::optional<Apply<const Sprite*>> parse(const Json& v, const ParseContext& ctx) {
    std::string path;
    if (!detail::checkSprite(v, ctx, path)) return std::nullopt;
    return Apply<const Sprite*>(
        [path](const Sprite*& f, BuildContext& b) { f = detail::loadSprite(b, path); });
  }
};

template <>
struct FieldCodec<const AudioClip*> {
  static constexpr const char* kind = "sound clip path";
  static std::optional<Apply<const AudioClip*>> parse(const Json& v, const ParseContext& ctx) {
    std::string path;
    if (!detail::checkClip(v, ctx, path)) return std::nullopt;
    return Apply<const AudioClip*>(
        [path](const AudioClip*& f, BuildContext& b) { f = detail::loadClip(b, path); });
  }
};

// The path is resolved anew in each build, since a pointer found for one copy of the layout would
// be wrong for the next.
template <>
struct FieldCodec<GameObject*> {
  static constexpr const char* kind = "object path";
  static std::optional<Apply<GameObject*>> parse(const Json& v, const ParseContext& ctx) {
    std::string path;
    if (!detail::checkObjectRef(v, ctx, path)) return std::nullopt;
    return Apply<GameObject*>([path](GameObject*& f, BuildContext& b) { f = b.object(path); });
  }
};

// Chosen for pointers to Component and to classes derived from it. C must be complete where the
// field is described, as is_base_of and dynamic_cast need its definition.
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kind = "path of an object with the component";
  static bool isA(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
  static std::optional<Apply<C*>> parse(const Json& v, const ParseContext& ctx) {
    std::string path;
    if (!detail::checkComponentRef(v, ctx, isA, detail::registeredName(typeid(C)), path)) return std::nullopt;
    return Apply<C*>(
        [path](C*& f, BuildContext& b) { f = dynamic_cast<C*>(detail::findComponent(b.object(path), isA)); });
  }
};

// A weak reference to a component: a field that must not call one that has gone since.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* kind = FieldCodec<C*>::kind;
  static std::optional<Apply<Ref<C>>> parse(const Json& v, const ParseContext& ctx) {
    // The pointer codec does both the check and the lookup; this one only turns the pointer it
    // finds into a Ref, or a null into an empty Ref.
    auto pointer = FieldCodec<C*>::parse(v, ctx);
    if (!pointer) return std::nullopt;
    return Apply<Ref<C>>([resolve = std::move(*pointer)](Ref<C>& f, BuildContext& b) {
      C* c = nullptr;
      resolve(c, b);
      f = c ? c->template refAs<C>() : Ref<C>{};
    });
  }
};

template <>
struct FieldCodec<EventList> {
  static constexpr const char* kind = "event list";
  static std::optional<Apply<EventList>> parse(const Json& v, const ParseContext& ctx) {
    std::function<void(EventList&, BuildContext&)> resolve;
    if (!detail::parseEventList(v, ctx, resolve)) return std::nullopt;
    return Apply<EventList>(std::move(resolve));
  }
};

// The field gets the path and a share of the parsed layout. Nothing is built here, and copies of
// the field share one LayoutFile.
template <>
struct FieldCodec<Template> {
  static constexpr const char* kind = "layout file path";
  static std::optional<Apply<Template>> parse(const Json& v, const ParseContext& ctx) {
    Template t;
    if (!detail::parseTemplate(v, ctx, t)) return std::nullopt;
    return setTo(t);
  }
};

// Each element goes through the codec of X, so lists of references and lists of lists work too. A
// vector<bool> does not compile here, as its elements cannot bind to bool&.
template <class X>
struct FieldCodec<std::vector<X>> {
  static constexpr const char* kind = "list";
  static std::optional<Apply<std::vector<X>>> parse(const Json& v, const ParseContext& ctx) {
    if (!v.is_array()) return std::nullopt;
    std::vector<Apply<X>> items;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      // A copy of the context with the index added, so a fault in the third item of "icons" is
      // reported at "icons[2]".
      ParseContext item = ctx;
      item.field += "[" + std::to_string(i) + "]";
      auto a = FieldCodec<X>::parse(v[i], item);
      if (!a) {
        item.error(std::string("expected ") + FieldCodec<X>::kind);
        ok = false;
        // Goes on after a bad item, so that one load reports all of them.
        continue;
      }
      items.push_back(std::move(*a));
    }
    // A nullopt would make the caller add "expected list" although the value is a list, so a
    // writer that does nothing goes back instead.
    if (!ok) return Apply<std::vector<X>>([](std::vector<X>&, BuildContext&) {});  // already reported
    return Apply<std::vector<X>>([items](std::vector<X>& f, BuildContext& b) {
      // Replaces the old contents: the member ends up with as many elements as the layout lists,
      // even none, and each starts as X{}.
      f.assign(items.size(), X{});
      for (size_t i = 0; i < items.size(); ++i) items[i](f[i], b);
    });
  }
};

// ---- Describe ---------------------------------------------------------------------------------
template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  template <class F>
  void field(std::string_view name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldCodec<F>::kind;
    f.parse = [member](const Json& v, const ParseContext& ctx) -> FieldSetter {
      auto apply = FieldCodec<F>::parse(v, ctx);
      if (!apply) {
        ctx.error(std::string("expected ") + FieldCodec<F>::kind);
        return {};
      }
      // static_cast checks nothing, so the setter must be given a T or a type derived from it.
      return [member, a = std::move(*apply)](Component& c, BuildContext& b) {
        a(static_cast<T&>(c).*member, b);
      };
    };
    info_.fields.push_back(std::move(f));
  }

  // The overloads take the ArgKind from the method's own signature, so describe() needs to name
  // only the method. If that method is itself overloaded, several of these may match and a cast
  // has to pick one.
  void operation(std::string_view name, void (T::*fn)()) {
    add(name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
  }
  void operation(std::string_view name, void (T::*fn)(BoxCollider*)) {
    add(name, ArgKind::Collider,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<BoxCollider*>(a)); });
  }
  void operation(std::string_view name, void (T::*fn)(std::string)) {
    add(name, ArgKind::Text,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }
  void operation(std::string_view name, void (T::*fn)(const std::string&)) {
    add(name, ArgKind::Text,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }
  void operation(std::string_view name, void (T::*fn)(float)) {
    add(name, ArgKind::Number,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
  }
  void operation(std::string_view name, void (T::*fn)(int)) {
    // Numbers travel as float and the cast drops the fraction: 2.9 gives 2 and -1.5 gives -1.
    // Whole numbers beyond 16777216 may be rounded on the way.
    add(name, ArgKind::Number, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(static_cast<int>(std::get<float>(a)));
    });
  }
  void operation(std::string_view name, void (T::*fn)(GameObject*)) {
    add(name, ArgKind::Object,
        [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<GameObject*>(a)); });
  }
  // An operation on the area its event list was fired with; null when fired without one.
  void touchOperation(std::string_view name, void (T::*fn)(GameObject*)) {
    // Registered as None because a layout gives it no argument; World::invoke() accepts it for the
    // same reason.
    add(name, ArgKind::None, [fn](Component& c, const OpArg& a) {
      // get_if gives null when the argument holds no GameObject*, where std::get would throw.
      GameObject* const* touched = std::get_if<GameObject*>(&a);
      (static_cast<T&>(c).*fn)(touched ? *touched : nullptr);
    });
    // Relies on add() having just put this operation at the back.
    info_.operations.back().takesTouched = true;
  }
  void routine(std::string_view name, Routine (T::*fn)()) {
    info_.routines.push_back({std::string(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
  }
  // Takes over the fields, operations and routines of a base class with a describe().
  template <class Base>
  void inherit();

 private:
  void add(std::string_view name, ArgKind kind, std::function<void(Component&, const OpArg&)> call) {
    info_.operations.push_back({std::string(name), kind, std::move(call)});
  }
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& global();

  template <class T>
  const TypeInfo& add(std::string_view name) {
    // Adding a type again returns the first entry and ignores the new name, so describe() is not
    // run twice for the table.
    if (const TypeInfo* existing = of(typeid(T))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    // dynamic_cast lets components of derived types count as instances too.
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    Describe<T> d(*info);
    // The table is filled before insert() takes it, so a lookup cannot meet a half-described type.
    T::describe(d);
    return insert(std::move(info));
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* of(std::type_index type) const;
  template <class T>
  const TypeInfo* of() const {
    return of(typeid(T));
  }
  std::vector<std::string> names() const;

 private:
  const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  // Held by unique_ptr so that the pointers in the two maps stay good when the vector grows.
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// Defined below Registry because the body calls it, and the name must be declared by then.
template <class T>
template <class Base>
void Describe<T>::inherit() {
  static_assert(std::is_base_of_v<Base, T>);
  // A base that is not a registered type of its own (an abstract one, say) is described here.
  TypeInfo described;
  const TypeInfo* base = Registry::global().of<Base>();
  if (!base) {
    Describe<Base> d(described);
    Base::describe(d);
    base = &described;
  }
  // The copied closures still cast to Base, which holds because a T is a Base. The entries land
  // where describe() calls inherit(), before or after T's own.
  for (const auto& f : base->fields) info_.fields.push_back(f);
  for (const auto& o : base->operations) info_.operations.push_back(o);
  for (const auto& r : base->routines) info_.routines.push_back(r);
}

// Registers the engine's own component types (idempotent; the World does it).
void registerEngineComponents();

}  // namespace engine
