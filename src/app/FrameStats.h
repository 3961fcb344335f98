#pragma once
// Where the frames' time goes (--stats, --stats-json FILE): every frame's update (by part),
// drawing and presenting, kept in memory; at exit a summary with p50, p95, p99 and max of each,
// the slow and frozen frames, the peak resident memory, when the first frame and the first
// frame past the loading screen came, and how many pictures were rasterised after loading.
//
// A frame is timed from the start of its event polling to the end of its present. Saving a
// script's screenshot is a tool of the test, not of the game, and is left out.
//
// Each frame is also kept under the screen it showed, so the summary has the same figures by
// screen. The frame whose update built a screen (the first it showed) opens it: its update is
// reported apart from the screen's steady frames, as building a layout is a cost of its own.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct FrameTimings;
}

namespace app {

// The timed parts of a frame, in the summary's order.
enum class FramePart {
  Frame,
  Update,
  Components,
  Sequences,
  Tweens,
  Physics,
  Particles,
  Drawing,
  Presenting,
  Count
};
constexpr size_t FRAME_PARTS = static_cast<size_t>(FramePart::Count);
const char* framePartName(FramePart part);

constexpr double SLOW_FRAME_MS = 16.7;
constexpr double FROZEN_FRAME_MS = 700.0;

// The value below which a share q (0..1) of the values lie, nearest rank; 0 for none.
double percentile(std::vector<double> values, double q);

// Milliseconds since the process began running its code (static initialisation).
double msSinceProcessStart();
// The peak resident set of this process in megabytes (0 if the system does not say).
double peakResidentMegabytes();
struct PartSummary {
  double p50 = 0, p95 = 0, p99 = 0, max = 0, mean = 0;
};
// p50, p95, p99, max and mean of the values; all 0 for none.
PartSummary summarise(const std::vector<double>& values);

// One screen's frames, every time it was on show taken together.
struct ScreenSummary {
  std::string name;
  long long frames = 0;
  int openings = 0;           // the times it came on screen: its frames that built it
  PartSummary frame;          // every frame of the screen
  PartSummary drawing;        // every frame of the screen
  PartSummary update;         // every frame of the screen
  PartSummary steadyUpdate;   // the frames after an opening one
  PartSummary openingUpdate;  // the opening frames only
};

struct StatsSummary {
  long long frames = 0;
  std::array<PartSummary, FRAME_PARTS> parts{};
  long long slowFrames = 0;    // over SLOW_FRAME_MS
  long long frozenFrames = 0;  // over FROZEN_FRAME_MS
  double peakMemoryMb = 0;
  // The game's own memory, the most seen (taken every NOTE_MEMORY_FRAMES frames and at the
  // end): its heap in use, and of it the pixels the drawer holds.
  double peakHeapMb = 0;
  double peakPixelMb = 0;
  int rasterisedAfterLoading = 0;
  double firstFrameMs = -1;     // since the process start; -1: never
  double picturesReadyMs = -1;  // every picture ready for drawing
  double pastLoadingMs = -1;    // the first frame presented in another scene than the first
  // A headless run's wait after its first frame for every picture (counted in no frame): the
  // time a window spends showing the loading screen's progress instead.
  double firstFrameWaitMs = 0;
  int pictures = 0;
  int picturesFromCache = 0;  // read from the disk cache, not rasterised
  // After loading: pictures read back from the disk cache as screens were built (never
  // rasterised), and pictures given back to make room; the most picture memory held at once.
  int picturesReadDuringPlay = 0;
  int picturesReleased = 0;
  double peakPictureMb = 0;
  // Of those read back, how many had been read ahead for the screen; the most held read ahead.
  int picturesReadAhead = 0;
  double peakPrefetchMb = 0;
  std::vector<ScreenSummary> screens;  // in the order they first came on screen

  std::string text() const;  // lines for a person
  std::string json() const;  // the same as one JSON object
};

class FrameStats {
 public:
  FrameStats();
  // At the start of a frame's event polling.
  void beginFrame();
  // After the world's frame, with its own timings of the update's parts.
  void updated(const engine::FrameTimings& timings);
  void drawn();
  // Time from the last mark to now is not counted anywhere (screenshots).
  void skip();
  // The screen this frame shows, told after its update. The frame opens it when its update
  // built it (`built`: the same screen built again too) or the frame before showed another.
  // Frames before the first screen is named are kept under none.
  void showing(std::string_view screen, bool built = false);
  void presented();
  // One frame's figures in ms, by part, as presented() keeps them, under the screen last named.
  void record(const std::array<double, FRAME_PARTS>& ms);

  void firstFrame() { summary_.firstFrameMs = msSinceProcessStart(); }
  // The game's own memory now, in bytes: the most of each is kept.
  void memory(size_t heapBytes, size_t pixelBytes);
  static constexpr long long NOTE_MEMORY_FRAMES = 30;
  void waitedAfterFirstFrame(double ms) { summary_.firstFrameWaitMs += ms; }
  void picturesReady(int pictures);
  void pastLoading();
  bool isPastLoading() const { return summary_.pastLoadingMs >= 0; }
  bool arePicturesReady() const { return summary_.picturesReadyMs >= 0; }

  long long frames() const { return static_cast<long long>(samples_[0].size()); }
  // Every part's figures, the memory peak now and the given count of late rasterising.
  StatsSummary summary(int rasterisedAfterLoading) const;

 private:
  using Clock = std::chrono::steady_clock;
  double lap();  // ms since the last mark; the mark moves on

  Clock::time_point frameStart_, mark_;
  double skipped_ = 0;
  std::array<double, FRAME_PARTS> current_{};
  std::array<std::vector<double>, FRAME_PARTS> samples_;
  std::vector<std::string> screenNames_;  // in the order first named
  int screen_ = -1;                       // index in screenNames_; -1: none named yet
  bool opening_ = false;                  // the frame being timed opened screen_
  std::vector<int> frameScreens_;         // by frame: its screen, -1 for none
  std::vector<bool> frameOpenings_;       // by frame: it opened its screen
  StatsSummary summary_;
};

}  // namespace app
