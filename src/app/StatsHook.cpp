/*
 * Passes the frame loop's callbacks on to one FrameStats and adds what that object cannot find out
 * itself: heap and picture memory, the moments when loading milestones are reached, and which
 * screen is up. The callbacks mark the ends of a frame's parts in turn, so they have to arrive in
 * frame order, from beginPass to presented. At the end report joins the collected timings with the
 * renderer's own picture counters.
 */
#include "app/StatsHook.h"

#include <cstdio>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "game/GameStart.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlRenderer.h"

namespace fs = std::filesystem;

namespace app {

StatsHook::StatsHook(engine::SdlRenderer& draw, engine::Layouts& layouts, int firstScene)
    : draw_(draw), layouts_(layouts), firstScene_(firstScene) {}

bool StatsHook::beginPass(bool) {
  stats_.beginFrame();
  return true;
}

// The wait arrives in seconds and is kept in milliseconds, so 0.25 becomes 250. The skip
// afterwards keeps that time out of the frame part timed next.
void StatsHook::picturesWaited(double seconds) {
  stats_.waitedAfterFirstFrame(seconds * 1000.0);
  stats_.skip();
}

void StatsHook::updated(engine::World& world) { stats_.updated(world.lastTimings()); }

void StatsHook::drawn() { stats_.drawn(); }

void StatsHook::shown(engine::World& world) {  // the screen drawn, looked up in the time no part counts
  noteScreen(world);
  stats_.skip();
}

void StatsHook::presented(engine::World& world, long long frame) {
  stats_.presented();
  if (frame == 1) stats_.firstFrame();
  // A remainder of 1 takes in frame 1 and then one frame in every NOTE_MEMORY_FRAMES, so the heap
  // is not measured on each frame.
  if (frame % FrameStats::NOTE_MEMORY_FRAMES == 1)
    stats_.memory(engine::platform::heapInUseBytes(), draw_.pixelBytes());
  // Both milestones are noted once: the statistics' own flag is tested first, and once it is set
  // the renderer or the world is no longer asked.
  if (!stats_.arePicturesReady() && draw_.allPicturesReady()) stats_.picturesReady(draw_.picturesTotal());
  if (!stats_.isPastLoading() && world.activeSceneIndex() != firstScene_) stats_.pastLoading();
}

void StatsHook::noteScreen(engine::World& world) {
  engine::GameObject* screen = game::screenOnShow(world);
  const int scene = world.activeSceneIndex();
  // Another copy of the screen (the same one built again too) or another scene: built this frame.
  const bool built = screen != shownScreen_.get() || scene != shownScene_;
  // Replaced only after the comparison above, which needs last frame's values.
  shownScreen_ = screen ? screen->ref() : engine::Ref<engine::GameObject>{};
  shownScene_ = scene;
  if (screen) {
    stats_.showing(screen->name(), built);
    return;
  }
  // The file name without folder and extension. It is kept in sceneName_, so the path is taken
  // apart only on a change and not every frame.
  if (built) sceneName_ = fs::path(layouts_.sceneFile(scene, nullptr)).stem().string();
  stats_.showing(sceneName_, built);
}

bool StatsHook::report(bool print, const fs::path& json) {
  // One last sample, so that memory taken since the last periodic one still counts in the summary.
  stats_.memory(engine::platform::heapInUseBytes(), draw_.pixelBytes());
  StatsSummary summary = stats_.summary(draw_.rasterisedAfterLoading());
  summary.picturesFromCache = draw_.cacheHits();
  summary.picturesReadDuringPlay = draw_.picturesReadDuringPlay();
  summary.picturesReleased = draw_.picturesReleased();
  summary.peakPictureMb = static_cast<double>(draw_.peakPictureBytes()) / (1024.0 * 1024.0);
  summary.picturesReadAhead = draw_.picturesPrefetched();
  summary.peakPrefetchMb = static_cast<double>(draw_.peakPrefetchBytes()) / (1024.0 * 1024.0);
  if (print) std::fputs(summary.text().c_str(), stdout);
  if (json.empty()) return true;
  std::ofstream out(json, std::ios::binary);
  out << summary.json();
  // A file that failed to open leaves the stream in a failed state, so this one test covers
  // opening, writing and flushing.
  if (out.flush()) return true;
  engine::Log::error("cannot write the statistics to " + json.string());
  return false;
}

}  // namespace app
