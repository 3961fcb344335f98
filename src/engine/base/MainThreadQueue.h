#pragma once
// Work handed to the main thread by any other thread: a platform service (an advertising SDK,
// a store, a file picker) calls post() from wherever its callbacks arrive, and the world runs
// the posted tasks on the main thread at one fixed point of each frame, before components
// update. Tasks run in the order they were posted.
//
// A task may name an owner it belongs to (held weakly): when the owner is gone by the time the
// task would run, the task is dropped without running, so a callback that arrives for an object
// already destroyed never touches it.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // The thread that makes the queue is its main thread.
  MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // From any thread.
  void post(Task task);
  void post(std::weak_ptr<const void> owner, Task task);

  // Main thread: runs what was posted before the call, in order; tasks posted while it runs
  // (by a task or another thread) wait for the next drain. Returns how many ran.
  size_t drain();

  // Tasks waiting, dropped ones included until the drain that would have run them.
  size_t pending() const;
  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

 private:
  struct Entry {
    Task task;
    std::weak_ptr<const void> owner;
    bool owned = false;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::thread::id mainThread_;
};

}  // namespace engine
