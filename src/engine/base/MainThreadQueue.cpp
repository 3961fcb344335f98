#include "engine/base/MainThreadQueue.h"

#include "engine/base/Log.h"

namespace engine {

void MainThreadQueue::post(Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  entries_.push_back({std::move(task), {}, false});
}

void MainThreadQueue::post(std::weak_ptr<const void> owner, Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  entries_.push_back({std::move(task), std::move(owner), true});
}

size_t MainThreadQueue::drain() {
  if (!onMainThread()) {
    Log::error("MainThreadQueue: drain called off the main thread; nothing run");
    return 0;
  }
  // A batch of its own: a task may drain again (the nested drain runs what came after).
  std::vector<Entry> batch;
  {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return 0;
    batch.swap(entries_);
  }
  size_t ran = 0;
  for (Entry& e : batch) {
    // The owner is checked now, on the main thread, where owners are destroyed.
    if (e.owned && e.owner.expired()) continue;
    e.task();
    ++ran;
  }
  return ran;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace engine
