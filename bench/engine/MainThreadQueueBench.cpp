// The main-thread queue's cost: an empty drain (every frame pays it), and tasks posted from
// another thread then drained, per task.

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "engine/base/MainThreadQueue.h"

namespace {

void BM_EmptyDrain(benchmark::State& state) {
  engine::MainThreadQueue queue;
  for (auto _ : state) benchmark::DoNotOptimize(queue.drain());
}
BENCHMARK(BM_EmptyDrain);

void BM_PostFromAThreadThenDrain(benchmark::State& state) {
  engine::MainThreadQueue queue;
  const int tasks = int(state.range(0));
  auto owner = std::make_shared<int>(0);
  long long sum = 0;
  for (auto _ : state) {
    std::thread poster([&] {
      for (int i = 0; i < tasks; ++i) queue.post(owner, [&sum, i] { sum += i; });
    });
    poster.join();
    benchmark::DoNotOptimize(queue.drain());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * tasks);
}
BENCHMARK(BM_PostFromAThreadThenDrain)->Arg(16)->Arg(1024);

}  // namespace
