/*
 * Switches a component on and off, runs its registered operations and routines by name, and passes
 * timed work to its owner's World. The life-cycle flags are shared with GameObject, which sets
 * them when it wakes or hides components; enableCalled_ keeps onEnable and onDisable paired
 * whichever side makes the change. World and transform access dereference the owner, so the
 * component must be attached first.
 */
#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // The new value is already stored, so a component without an owner keeps it for when attach
  // reads it.
  if (!owner_ || destroyed_ || owner_->destroyRequested()) return;
  if (enabled) {
    if (awoken_ && !enableCalled_ && owner_->activeInHierarchy() && !world().building()) {
      // Set before the callback, so an onEnable that disables its own component gets its
      // onDisable.
      enableCalled_ = true;
      onEnable();
      if (!started_) world().requestStart(*this);
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    onDisable();
  }
}

bool Component::call(std::string_view operation, const OpArg& arg) {
  const OperationInfo* op = type_ ? type_->operation(operation) : nullptr;
  if (!op) {
    Log::error("no operation \"" + std::string(operation) + "\" on " + std::string(typeName()) + " of \"" +
               (owner_ ? owner_->path() : std::string("?")) + "\"");
    return false;
  }
  const ArgKind given = argKindOf(arg);
  // An operation that takes the touched area accepts an object whatever argument kind it is
  // registered with; otherwise the kinds must be equal.
  if (given != op->arg && !(op->takesTouched && given == ArgKind::Object)) {
    Log::error("operation \"" + std::string(operation) + "\" of " + std::string(typeName()) + " takes " +
               argKindName(op->arg) + ", was given " + argKindName(given));
    return false;
  }
  op->call(*this, arg);
  return true;
}

void Component::invoke(std::string_view operation, float seconds) {
  world().invoke(*this, operation, seconds);
}
void Component::cancelInvoke(std::string_view operation) { world().cancelInvokes(*this, operation); }
void Component::cancelInvokes() { world().cancelInvokes(*this); }
bool Component::isInvoking(std::string_view operation) const { return world().isInvoking(*this, operation); }

bool Component::startRoutine(std::string_view routine) {
  // A component without a registered type has no routines, so it ends in the same error as an
  // unknown name.
  const RoutineInfo* info = type_ ? type_->routine(routine) : nullptr;
  if (!info) {
    Log::error("no timed sequence \"" + std::string(routine) + "\" on " + std::string(typeName()) + " of \"" +
               (owner_ ? owner_->path() : std::string("?")) + "\"");
    return false;
  }
  return world().startRoutine(*this, info->make(*this));
}

bool Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutines() { world().stopRoutines(*this); }

}  // namespace engine
