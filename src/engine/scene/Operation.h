#pragma once
// The one optional argument of a named operation: none, a collider, a text, a number or an object.

#include <string>
#include <variant>

namespace engine {

class BoxCollider;
class GameObject;

enum class ArgKind { None, Collider, Text, Number, Object };

using OpArg = std::variant<std::monostate, BoxCollider*, std::string, float, GameObject*>;

const char* argKindName(ArgKind kind);
ArgKind argKindOf(const OpArg& arg);

}  // namespace engine
