#include "game/ads/sdk/SimulatedNetwork.h"

#include <algorithm>
#include <tuple>

namespace game::ads::sim {

NetworkThread::NetworkThread(engine::MainThreadQueue& queue) : queue_(queue), thread_([this] { run(); }) {}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void NetworkThread::setClock(double seconds) {
  {
    std::lock_guard lock(mutex_);
    if (seconds <= clock_) return;
    clock_ = seconds;
    // The thread has nothing to do but post answers that are due: with none due it sleeps on,
    // and a frame costs no wake-up and no wait for it.
    if (std::none_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= clock_; })) return;
  }
  wake_.notify_all();
}

double NetworkThread::clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

void NetworkThread::answerAfter(double delay, std::weak_ptr<const void> owner, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({clock_ + std::max(0.0, delay), order_++, std::move(owner), std::move(task)});
  }
  wake_.notify_all();
}

void NetworkThread::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] {
    return !busy_ &&
           std::none_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= clock_; });
  });
}

void NetworkThread::run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The earliest due answer, by time then by the order of the requests.
    auto due = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
      if (it->due <= clock_ &&
          (due == jobs_.end() || std::tie(it->due, it->order) < std::tie(due->due, due->order)))
        due = it;
    if (due == jobs_.end()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    Job job = std::move(*due);
    jobs_.erase(due);
    busy_ = true;
    lock.unlock();
    queue_.post(std::move(job.owner), std::move(job.task));
    lock.lock();
    busy_ = false;
  }
  idle_.notify_all();
}

double Dice::loadSeconds() {
  return double(random_.range(float(settings_.loadSecondsMin), float(settings_.loadSecondsMax)));
}

bool Dice::fails() {
  // Drawn for every request, whatever the probability, so one setting does not shift the others' draws.
  const double draw = double(random_.value());
  return settings_.failureProbability >= 1 || draw < settings_.failureProbability;
}

std::string masked(const std::string& secret) {
  if (secret.size() <= 6) return "***";
  return secret.substr(0, 6) + "***";
}

}  // namespace game::ads::sim
