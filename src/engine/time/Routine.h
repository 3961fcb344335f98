#pragma once
// Timed sequences as C++20 coroutines. A component's routine returns Routine and waits with
// `co_await wait(0.9f);`, which resumes it on the first frame at which that much game time has
// passed since the wait began (so a 0.01 s wait lasts exactly one frame at 60 Hz).
// Take coroutine parameters by value: a reference to a temporary dangles across a wait.

#include <coroutine>
#include <utility>

namespace engine {

class Routine {
 public:
  struct promise_type {
    float waitSeconds = 0;  // the wait the coroutine is suspended on
    bool failed = false;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs to the next wait; returns the seconds of that wait, or a negative value once finished.
  float resume();

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return {seconds}; }
// Resumes on the next frame.
inline WaitSeconds nextFrame() { return {0.0f}; }

}  // namespace engine
