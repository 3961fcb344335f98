#pragma once
// An ordered list of (target object, operation, optional fixed argument) set in a layout. It is
// fired with an object or without: an operation registered to take the touched area gets the
// object it was fired with (null without one), every other its fixed argument. A list that a layout leaves
// out is absent, "[]" is empty: callers treat the two differently.
//
// Code may add entries at run time too: a listener is a callable that can carry anything (a
// grid cell's item, say) and runs in its place in the list. removeAllListeners() empties the
// list of every entry, the layout's included, so that a handler can be replaced rather than
// added to.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Operation.h"

namespace engine {

class GameObject;
class Component;

struct EventEntry {
  Ref<GameObject> target;
  std::string component;  // type that carries the operation; empty: the first one that has it
  std::string operation;
  OpArg argument;
  std::function<void()> listener = {};  // set: an entry added at run time, called instead
};

class EventList {
 public:
  EventList() = default;  // absent
  static EventList empty() {
    EventList list;
    list.present_ = true;
    return list;
  }

  bool absent() const { return !present_; }
  bool isEmpty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const std::vector<EventEntry>& entries() const { return entries_; }
  void add(EventEntry entry) {
    present_ = true;
    entries_.push_back(std::move(entry));
  }
  // A run-time entry, called after the entries before it.
  void addListener(std::function<void()> listener) {
    EventEntry entry;
    entry.listener = std::move(listener);
    add(std::move(entry));
  }
  // Every entry goes, the layout's too; the list stays present (empty).
  void removeAllListeners() {
    present_ = true;
    entries_.clear();
  }
  // Calls every entry in order; a target that is gone or lacks the operation is logged. The
  // entries are those of the moment of the call: an entry that changes the list (one that
  // replaces the handlers of its own button) does not change what this call runs.
  void invoke(GameObject* touched = nullptr) const;

 private:
  bool present_ = false;
  std::vector<EventEntry> entries_;
};

}  // namespace engine
