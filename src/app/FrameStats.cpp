/*
 * Measures each frame with one moving time mark and turns the samples into a summary, as text or
 * JSON. beginFrame() sets the mark; updated(), drawn(), skip() and presented() must follow in the
 * frame's own order, as each books the time since the call before it. presented() closes the frame
 * through record(), which appends one entry to every sample list, so that one index means the same
 * frame in all of them. summary() works on copies of those lists, over all frames and again by
 * screen, and leaves the samples as they were.
 */
#include "app/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"

namespace app {

namespace {

// Set during static initialisation, so times counted from it leave out what the system did
// earlier, such as loading the program.
const std::chrono::steady_clock::time_point PROCESS_START = std::chrono::steady_clock::now();

// In the order of FramePart, whose value is the index. A part added there needs its name here too:
// a missing one would be a null pointer, which text() and json() would then read.
constexpr const char* PART_NAMES[FRAME_PARTS] = {"frame",   "update",    "components", "sequences", "tweens",
                                                 "physics", "particles", "drawing",    "presenting"};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

const char* framePartName(FramePart part) { return PART_NAMES[static_cast<size_t>(part)]; }

namespace {
// The nearest-rank value of sorted, non-empty values.
double nearestRank(const std::vector<double>& sorted, double q) {
  // The rank counts from 1 and no value is interpolated. With 10 values, q = 0.95 gives ceil(9.5)
  // = 10, so index 9, the largest; q = 0.5 gives rank 5, index 4. q = 0 gives rank 0, which the
  // next line turns into the first value, as the unsigned subtraction would wrap.
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}
}  // namespace

// Takes the values by copy because it sorts them; the caller's order stays.
double percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return nearestRank(values, q);
}

double msSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - PROCESS_START).count();
}

double peakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

// The two peaks are kept apart and may come from different moments of the run.
void FrameStats::memory(size_t heapBytes, size_t pixelBytes) {
  summary_.peakHeapMb = std::max(summary_.peakHeapMb, static_cast<double>(heapBytes) / (1024.0 * 1024.0));
  summary_.peakPixelMb = std::max(summary_.peakPixelMb, static_cast<double>(pixelBytes) / (1024.0 * 1024.0));
}

PartSummary summarise(const std::vector<double>& values) {
  PartSummary p;
  if (values.empty()) return p;
  // One sorted copy serves all the quantiles. The caller's list must keep its frame order, since
  // summary() matches it by index with the frames' screens.
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  p.p50 = nearestRank(sorted, 0.50);
  p.p95 = nearestRank(sorted, 0.95);
  p.p99 = nearestRank(sorted, 0.99);
  p.max = sorted.back();
  double sum = 0;
  for (double x : sorted) sum += x;
  p.mean = sum / static_cast<double>(sorted.size());
  return p;
}

FrameStats::FrameStats() {
  // Room for 16384 frames, about four and a half minutes at 60 a second, before a list has to be
  // moved in the middle of a run.
  for (auto& s : samples_) s.reserve(1 << 14);
  frameScreens_.reserve(1 << 14);
  frameOpenings_.reserve(1 << 14);
}

// The new mark is the same instant that ended the measured span, so laps that follow each other
// leave no gap and add up to the whole time.
double FrameStats::lap() {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - mark_).count();
  mark_ = now;
  return ms;
}

void FrameStats::beginFrame() {
  // Both start from one reading of the clock, so that the laps add up to the frame's length.
  frameStart_ = mark_ = Clock::now();
  skipped_ = 0;
  current_.fill(0);
}

void FrameStats::updated(const engine::FrameTimings& t) {
  // Events, script input and the world's frame (a scene being built too): the update as a whole.
  current_[size_t(FramePart::Update)] = lap();
  // The world's timings are in seconds, the samples in milliseconds. These parts are a breakdown
  // of Update and are not added to the frame's total again.
  current_[size_t(FramePart::Components)] = t.components * 1000.0;
  current_[size_t(FramePart::Sequences)] = t.sequences * 1000.0;
  current_[size_t(FramePart::Tweens)] = t.tweens * 1000.0;
  current_[size_t(FramePart::Physics)] = t.physics * 1000.0;
  current_[size_t(FramePart::Particles)] = t.particles * 1000.0;
}

// Adds instead of assigning, so a frame drawn in several steps gets their sum; beginFrame() has
// cleared the last frame's value.
void FrameStats::drawn() { current_[size_t(FramePart::Drawing)] += lap(); }

void FrameStats::skip() { skipped_ += lap(); }

void FrameStats::showing(std::string_view screen, bool built) {
  // Still the same screen: just a rebuild makes this an opening frame. An opening already noted
  // stays noted until record() clears it, even if a second call in the frame passes false.
  if (screen_ >= 0 && screenNames_[size_t(screen_)] == screen) {
    opening_ = opening_ || built;
    return;
  }
  const auto known = std::find(screenNames_.begin(), screenNames_.end(), screen);
  // For a new name this is the list's present size, the very index emplace_back gives it next. The
  // iterator is compared before the list grows, because growing may invalidate it.
  screen_ = static_cast<int>(known - screenNames_.begin());
  if (known == screenNames_.end()) screenNames_.emplace_back(screen);
  opening_ = true;
}

void FrameStats::presented() {
  current_[size_t(FramePart::Presenting)] += lap();
  // lap() has just moved the mark to now, so this is the whole frame less the skipped time. With
  // calls at 4 ms (updated), 10 (drawn), 30 (skip) and 32 (presented), the update is 4, drawing 6,
  // presenting 2 and the frame 32 - 20 = 12.
  current_[size_t(FramePart::Frame)] =
      std::chrono::duration<double, std::milli>(mark_ - frameStart_).count() - skipped_;
  record(current_);
}

void FrameStats::record(const std::array<double, FRAME_PARTS>& ms) {
  for (size_t i = 0; i < FRAME_PARTS; ++i) samples_[i].push_back(ms[i]);
  frameScreens_.push_back(screen_);
  frameOpenings_.push_back(opening_);
  // The screen carries over to the next frame, the opening does not: 100 frames of a screen built
  // once are one opening and 99 steady ones.
  opening_ = false;
}

void FrameStats::picturesReady(int pictures) {
  summary_.picturesReadyMs = msSinceProcessStart();
  summary_.pictures = pictures;
}

// Each call overwrites the time, so the caller has to make it once; isPastLoading() tells whether
// it has been made.
void FrameStats::pastLoading() { summary_.pastLoadingMs = msSinceProcessStart(); }

StatsSummary FrameStats::summary(int rasterisedAfterLoading) const {
  StatsSummary s = summary_;
  s.frames = frames();
  for (size_t i = 0; i < FRAME_PARTS; ++i) s.parts[i] = summarise(samples_[i]);
  const std::vector<double>& frame = samples_[size_t(FramePart::Frame)];
  const std::vector<double>& update = samples_[size_t(FramePart::Update)];
  const std::vector<double>& drawing = samples_[size_t(FramePart::Drawing)];
  for (size_t screen = 0; screen < screenNames_.size(); ++screen) {
    std::vector<double> frames, draws, updates, steady, opening;
    // Frames from before the first named screen carry -1 and match no screen. They count in the
    // totals alone, so the screens' frames can add up to less than s.frames.
    for (size_t f = 0; f < frameScreens_.size(); ++f) {
      if (frameScreens_[f] != static_cast<int>(screen)) continue;
      frames.push_back(frame[f]);
      draws.push_back(drawing[f]);
      updates.push_back(update[f]);
      (frameOpenings_[f] ? opening : steady).push_back(update[f]);
    }
    if (frames.empty()) continue;  // named, never presented
    ScreenSummary& out = s.screens.emplace_back();
    out.name = screenNames_[screen];
    out.frames = static_cast<long long>(frames.size());
    out.openings = static_cast<int>(opening.size());
    out.frame = summarise(frames);
    out.drawing = summarise(draws);
    out.update = summarise(updates);
    out.steadyUpdate = summarise(steady);
    out.openingUpdate = summarise(opening);
  }
  for (double ms : samples_[size_t(FramePart::Frame)]) {
    // Both limits are exclusive, and a frozen frame is a slow one too: 800 ms raises both counts.
    if (ms > SLOW_FRAME_MS) ++s.slowFrames;
    if (ms > FROZEN_FRAME_MS) ++s.frozenFrames;
  }
  s.peakMemoryMb = peakResidentMegabytes();
  s.rasterisedAfterLoading = rasterisedAfterLoading;
  return s;
}

std::string StatsSummary::text() const {
  std::string out =
      "stats: " + std::to_string(frames) + " frames; ms per frame:   p50     p95     p99     max\n";
  for (size_t i = 0; i < FRAME_PARTS; ++i) {
    const PartSummary& p = parts[i];
    char line[160];
    std::snprintf(line, sizeof line, "stats:   %-12s %16.3f %7.3f %7.3f %7.3f\n", PART_NAMES[i], p.p50, p.p95,
                  p.p99, p.max);
    out += line;
  }
  // The times start at -1, so a negative one means that the moment was not reached.
  auto when = [](double ms) { return ms < 0 ? std::string("never") : fixed(ms, 1) + " ms"; };
  out += "stats: slow frames (over 16.7 ms) " + std::to_string(slowFrames) + ", frozen (over 700 ms) " +
         std::to_string(frozenFrames) + "\n";
  out += "stats: peak memory " + fixed(peakMemoryMb, 1) + " MB (the whole process); the game's own at most " +
         fixed(peakHeapMb, 1) + " MB of heap in use, at most " + fixed(peakPixelMb, 1) + " MB of pixels\n";
  out += "stats: first frame at " + when(firstFrameMs) + ", " + std::to_string(pictures) +
         " pictures ready at " + when(picturesReadyMs) + " (" + std::to_string(picturesFromCache) +
         " from the disk cache), past the loading screen at " + when(pastLoadingMs) +
         "; the wait for every picture after the first frame " + fixed(firstFrameWaitMs, 1) + " ms\n";
  out += "stats: pictures rasterised after loading " + std::to_string(rasterisedAfterLoading) +
         "; read back from the cache " + std::to_string(picturesReadDuringPlay) + ", given back " +
         std::to_string(picturesReleased) + " (" + std::to_string(picturesReadAhead) +
         " of them read ahead, at most " + fixed(peakPrefetchMb, 1) + " MB ahead at once), at most " +
         fixed(peakPictureMb, 1) + " MB of pictures at once\n";
  if (!screens.empty()) out += "stats: by screen; ms per frame:       p50     p95     p99     max\n";
  for (const ScreenSummary& screen : screens) {
    out += "stats:   " + screen.name + ": " + std::to_string(screen.frames) +
           (screen.frames == 1 ? " frame" : " frames") + ", opened " + std::to_string(screen.openings) +
           (screen.openings == 1 ? " time\n" : " times\n");
    // Each opening is one frame of the screen, so the rest are its steady ones. A screen seen for
    // a single opening frame has none, and its row says so instead of showing zeros that look
    // measured.
    const long long steadyFrames = screen.frames - screen.openings;
    const struct {
      const char* name;
      const PartSummary& p;
      bool any;
    } rows[] = {{"frame", screen.frame, true},
                {"update, steady", screen.steadyUpdate, steadyFrames > 0},
                {"update, opening", screen.openingUpdate, screen.openings > 0},
                {"drawing", screen.drawing, true}};
    for (const auto& row : rows) {
      char line[160];
      if (row.any)
        std::snprintf(line, sizeof line, "stats:     %-16s %13.3f %7.3f %7.3f %7.3f\n", row.name, row.p.p50,
                      row.p.p95, row.p.p99, row.p.max);
      else
        std::snprintf(line, sizeof line, "stats:     %-16s none\n", row.name);
      out += line;
    }
  }
  return out;
}

std::string StatsSummary::json() const {
  // The ordered type keeps the keys as they are inserted; the plain one would sort them by name.
  nlohmann::ordered_json j;
  j["frames"] = frames;
  auto part = [](const PartSummary& p) {
    return nlohmann::ordered_json{
        {"p50", p.p50}, {"p95", p.p95}, {"p99", p.p99}, {"max", p.max}, {"mean", p.mean}};
  };
  nlohmann::ordered_json partsJson;
  for (size_t i = 0; i < FRAME_PARTS; ++i) partsJson[PART_NAMES[i]] = part(parts[i]);
  j["ms"] = partsJson;
  j["slowFrames"] = slowFrames;
  j["frozenFrames"] = frozenFrames;
  j["peakMemoryMb"] = peakMemoryMb;
  j["peakHeapMb"] = peakHeapMb;
  j["peakPixelMb"] = peakPixelMb;
  // A moment not reached stays -1 here, where text() writes "never"; a reader of the JSON has to
  // test for it.
  j["firstFrameMs"] = firstFrameMs;
  j["picturesReadyMs"] = picturesReadyMs;
  j["pastLoadingMs"] = pastLoadingMs;
  j["firstFrameWaitMs"] = firstFrameWaitMs;
  j["pictures"] = pictures;
  j["picturesFromCache"] = picturesFromCache;
  j["rasterisedAfterLoading"] = rasterisedAfterLoading;
  j["picturesReadDuringPlay"] = picturesReadDuringPlay;
  j["picturesReleased"] = picturesReleased;
  j["peakPictureMb"] = peakPictureMb;
  j["picturesReadAhead"] = picturesReadAhead;
  j["peakPrefetchMb"] = peakPrefetchMb;
  nlohmann::ordered_json screensJson = nlohmann::ordered_json::array();
  for (const ScreenSummary& screen : screens) {
    nlohmann::ordered_json one;
    one["name"] = screen.name;
    one["frames"] = screen.frames;
    one["openings"] = screen.openings;
    one["ms"] = {{"frame", part(screen.frame)},
                 {"update", part(screen.update)},
                 {"steadyUpdate", part(screen.steadyUpdate)},
                 {"openingUpdate", part(screen.openingUpdate)},
                 {"drawing", part(screen.drawing)}};
    screensJson.push_back(std::move(one));
  }
  j["screens"] = std::move(screensJson);
  // Indented by one space. Screen names must be valid UTF-8, as dump throws on anything else.
  return j.dump(1) + "\n";
}

}  // namespace app
