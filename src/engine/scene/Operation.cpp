/*
 * Words the argument kinds for messages and tells which kind an OpArg holds.
 */
#include "engine/scene/Operation.h"

namespace engine {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Collider: return "a collider";
    case ArgKind::Text: return "a text";
    case ArgKind::Number: return "a number";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// The case numbers are positions in the OpArg variant, so reordering its alternatives would change
// the answers.
ArgKind argKindOf(const OpArg& arg) {
  switch (arg.index()) {
    case 1: return ArgKind::Collider;
    case 2: return ArgKind::Text;
    case 3: return ArgKind::Number;
    case 4: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

}  // namespace engine
