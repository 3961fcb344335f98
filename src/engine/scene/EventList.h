#pragma once
// An ordered list of (target object, operation, optional fixed argument) set in a layout and
// fired without arguments. A list that a layout leaves out is absent, "[]" is empty: callers
// treat the two differently.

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
  // Calls every entry in order; a target that is gone or lacks the operation is logged.
  void invoke() const;

 private:
  bool present_ = false;
  std::vector<EventEntry> entries_;
};

}  // namespace engine
