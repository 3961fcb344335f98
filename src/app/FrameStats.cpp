#include "app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"

namespace app {

namespace {

const std::chrono::steady_clock::time_point PROCESS_START = std::chrono::steady_clock::now();

constexpr const char* PART_NAMES[FRAME_PARTS] = {"frame",   "update",    "components", "sequences", "tweens",
                                                 "physics", "particles", "drawing",    "presenting"};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

const char* framePartName(FramePart part) { return PART_NAMES[static_cast<size_t>(part)]; }

double percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size()));
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

double msSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - PROCESS_START).count();
}

double peakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

FrameStats::FrameStats() {
  for (auto& s : samples_) s.reserve(1 << 14);
}

double FrameStats::lap() {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - mark_).count();
  mark_ = now;
  return ms;
}

void FrameStats::beginFrame() {
  frameStart_ = mark_ = Clock::now();
  skipped_ = 0;
  current_.fill(0);
}

void FrameStats::updated(const engine::FrameTimings& t) {
  // Events, script input and the world's frame (a scene being built too): the update as a whole.
  current_[size_t(FramePart::Update)] = lap();
  current_[size_t(FramePart::Components)] = t.components * 1000.0;
  current_[size_t(FramePart::Sequences)] = t.sequences * 1000.0;
  current_[size_t(FramePart::Tweens)] = t.tweens * 1000.0;
  current_[size_t(FramePart::Physics)] = t.physics * 1000.0;
  current_[size_t(FramePart::Particles)] = t.particles * 1000.0;
}

void FrameStats::drawn() { current_[size_t(FramePart::Drawing)] += lap(); }

void FrameStats::skip() { skipped_ += lap(); }

void FrameStats::presented() {
  current_[size_t(FramePart::Presenting)] += lap();
  current_[size_t(FramePart::Frame)] =
      std::chrono::duration<double, std::milli>(mark_ - frameStart_).count() - skipped_;
  record(current_);
}

void FrameStats::record(const std::array<double, FRAME_PARTS>& ms) {
  for (size_t i = 0; i < FRAME_PARTS; ++i) samples_[i].push_back(ms[i]);
}

void FrameStats::picturesReady(int pictures) {
  summary_.picturesReadyMs = msSinceProcessStart();
  summary_.pictures = pictures;
}

void FrameStats::pastLoading() { summary_.pastLoadingMs = msSinceProcessStart(); }

StatsSummary FrameStats::summary(int rasterisedAfterLoading) const {
  StatsSummary s = summary_;
  s.frames = frames();
  for (size_t i = 0; i < FRAME_PARTS; ++i) {
    const std::vector<double>& v = samples_[i];
    PartSummary& p = s.parts[i];
    p.p50 = percentile(v, 0.50);
    p.p95 = percentile(v, 0.95);
    p.p99 = percentile(v, 0.99);
    p.max = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    p.mean = v.empty() ? 0 : sum / static_cast<double>(v.size());
  }
  for (double ms : samples_[size_t(FramePart::Frame)]) {
    if (ms > SLOW_FRAME_MS) ++s.slowFrames;
    if (ms > FROZEN_FRAME_MS) ++s.frozenFrames;
  }
  s.peakMemoryMb = peakResidentMegabytes();
  s.rasterisedAfterLoading = rasterisedAfterLoading;
  return s;
}

std::string StatsSummary::text() const {
  std::string out = "stats: " + std::to_string(frames) + " frames; ms per frame:   p50     p95     p99     max\n";
  for (size_t i = 0; i < FRAME_PARTS; ++i) {
    const PartSummary& p = parts[i];
    char line[160];
    std::snprintf(line, sizeof line, "stats:   %-12s %16.3f %7.3f %7.3f %7.3f\n", PART_NAMES[i], p.p50, p.p95, p.p99,
                  p.max);
    out += line;
  }
  auto when = [](double ms) { return ms < 0 ? std::string("never") : fixed(ms, 1) + " ms"; };
  out += "stats: slow frames (over 16.7 ms) " + std::to_string(slowFrames) + ", frozen (over 700 ms) " +
         std::to_string(frozenFrames) + "\n";
  out += "stats: peak memory " + fixed(peakMemoryMb, 1) + " MB\n";
  out += "stats: first frame at " + when(firstFrameMs) + ", " + std::to_string(pictures) + " pictures ready at " +
         when(picturesReadyMs) + " (" + std::to_string(picturesFromCache) + " from the disk cache), past the loading screen at " +
         when(pastLoadingMs) + "\n";
  out += "stats: pictures rasterised after loading " + std::to_string(rasterisedAfterLoading) + "\n";
  return out;
}

std::string StatsSummary::json() const {
  nlohmann::ordered_json j;
  j["frames"] = frames;
  nlohmann::ordered_json partsJson;
  for (size_t i = 0; i < FRAME_PARTS; ++i) {
    const PartSummary& p = parts[i];
    partsJson[PART_NAMES[i]] = {{"p50", p.p50}, {"p95", p.p95}, {"p99", p.p99}, {"max", p.max}, {"mean", p.mean}};
  }
  j["ms"] = partsJson;
  j["slowFrames"] = slowFrames;
  j["frozenFrames"] = frozenFrames;
  j["peakMemoryMb"] = peakMemoryMb;
  j["firstFrameMs"] = firstFrameMs;
  j["picturesReadyMs"] = picturesReadyMs;
  j["pastLoadingMs"] = pastLoadingMs;
  j["pictures"] = pictures;
  j["picturesFromCache"] = picturesFromCache;
  j["rasterisedAfterLoading"] = rasterisedAfterLoading;
  return j.dump(1) + "\n";
}

}  // namespace app
