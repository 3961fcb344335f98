#pragma once
// What the desktop's simulated advertising networks share: the network thread that answers
// requests after a while, the seeded draws of load time and failure, and the screen they show
// their test adverts on.
//
// A request is decided on the main thread when it is made (how long, whether it fails: seeded,
// so a run repeats), then handed to the network thread, which waits until the game clock has
// reached the answer's time and posts the answer to the world's main-thread queue, as a real
// SDK's callback thread would. The answer's task runs on the main thread, changes the advert's
// state and raises its events there. A task belongs to the advert object that asked: if that
// object is destroyed first, the queue drops it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"

namespace game::ads::sim {

struct SimulationSettings {
  double loadSecondsMin = 0.3;
  double loadSecondsMax = 2.0;
  double failureProbability = 0.1;
  double videoSeconds = 5.0;
  uint64_t seed = 1;
  std::string clickUrl = "https://ads.example/test-advert";
};

// Where the simulated networks show their adverts: the game's test-advert overlay.
class TestAdDisplay {
 public:
  struct FullScreen {
    std::string network;            // "AdMob"
    std::string kind;               // "Interstitial", "Rewarded video"
    std::string placement;          // the ad unit or location
    double countdownSeconds = 0;    // the close button waits this long
    std::function<void()> onClick;  // the advert itself tapped
    std::function<void()> onClose;  // closed with the close button (or the back key)
  };
  struct Banner {
    std::string network;
    std::string placement;
    bool bottom = false;
    std::function<void()> onClick;
  };

  virtual ~TestAdDisplay() = default;
  virtual bool showFullScreen(FullScreen ad) = 0;  // false when one is showing already
  virtual bool fullScreenShowing() const = 0;
  virtual int addBanner(Banner banner) = 0;  // hidden until shown
  virtual void setBannerVisible(int id, bool visible) = 0;
  virtual void removeBanner(int id) = 0;
};

class NetworkThread {
 public:
  explicit NetworkThread(engine::MainThreadQueue& queue);
  ~NetworkThread();  // stops the thread; answers not yet posted are dropped
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  // Main thread, each frame: the game clock that answers wait for.
  void setClock(double seconds);
  double clock() const;
  // Posts `task` (owned by `owner`) to the main thread from the network thread once the clock
  // has reached clock() + delay. Any thread.
  void answerAfter(double delay, std::weak_ptr<const void> owner, std::function<void()> task);
  // Blocks until every answer due by the current clock has been posted (tests and shut-down).
  void waitIdle();
  std::thread::id threadId() const { return thread_.get_id(); }

 private:
  struct Job {
    double due;
    uint64_t order;
    std::weak_ptr<const void> owner;
    std::function<void()> task;
  };
  void run();

  engine::MainThreadQueue& queue_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<Job> jobs_;
  double clock_ = 0;
  uint64_t order_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// The seeded draws of one simulated network.
class Dice {
 public:
  explicit Dice(const SimulationSettings& settings) : settings_(settings), random_(settings.seed) {}
  double loadSeconds();
  bool fails();
  const SimulationSettings& settings() const { return settings_; }

 private:
  SimulationSettings settings_;
  engine::Random random_;
};

// A token an advert object holds; tasks for the object carry it weakly.
using Lifetime = std::shared_ptr<int>;
inline Lifetime makeLifetime() { return std::make_shared<int>(0); }

// An app or ad unit ID for the log or the screen: its first characters only, never the whole.
std::string masked(const std::string& secret);

}  // namespace game::ads::sim
