#pragma once
// An SDK event that several handlers subscribe to, as the networks' SDKs offer them: handlers
// are called in the order they were added; removing takes the subscriber's most recent handler
// away. Raised and subscribed on the main thread only: the platform layer brings every SDK
// callback there first (engine::MainThreadQueue), so no lock is needed here.
//
// An event whose handlers answer (bool) allows what it asks only when every handler allows it;
// with no handler it allows.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace game::ads {

// Which subscriptions happened, in order ("+didCacheInterstitial", "-didCacheInterstitial"):
// kept by an SDK that wants to show it (the simulated ones do).
using SubscriptionJournal = std::vector<std::string>;

template <class Signature>
class SdkEvent;

template <class R, class... Args>
class SdkEvent<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  explicit SdkEvent(const char* name = "", SubscriptionJournal* journal = nullptr)
      : name_(name), journal_(journal) {}

  void subscribe(const void* subscriber, Handler handler) {
    handlers_.push_back({subscriber, std::move(handler)});
    if (journal_) journal_->push_back(std::string("+") + name_);
  }
  // The subscriber's last handler; nothing when it has none.
  void unsubscribe(const void* subscriber) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(),
                           [&](const Entry& e) { return e.subscriber == subscriber; });
    if (it == handlers_.rend()) return;
    handlers_.erase(std::next(it).base());
    if (journal_) journal_->push_back(std::string("-") + name_);
  }

  R raise(Args... args) const {
    const std::vector<Entry> copy = handlers_;  // a handler may subscribe or unsubscribe
    if constexpr (std::is_void_v<R>) {
      for (const Entry& e : copy) e.handler(args...);
    } else {
      bool allowed = true;
      for (const Entry& e : copy) allowed = e.handler(args...) && allowed;
      return allowed;
    }
  }

  size_t count() const { return handlers_.size(); }
  size_t countFor(const void* subscriber) const {
    return size_t(std::count_if(handlers_.begin(), handlers_.end(),
                                [&](const Entry& e) { return e.subscriber == subscriber; }));
  }
  const char* name() const { return name_; }

 private:
  struct Entry {
    const void* subscriber;
    Handler handler;
  };
  const char* name_;
  SubscriptionJournal* journal_;
  std::vector<Entry> handlers_;
};

}  // namespace game::ads
