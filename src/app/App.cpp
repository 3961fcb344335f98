#include "app/App.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/AppLifecycle.h"
#include "app/AssetCheck.h"
#include "app/Display.h"
#include "app/Monkey.h"
#include "app/ScriptHook.h"
#include "app/StatsHook.h"
#include "demo/DemoComponents.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "game/GameStart.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlServices.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Rasterising threads: one a core the process may run on (a phone's few, a shared machine's
// taskset), at most 8; more only queue for the same cores.
int rasterThreads() { return std::clamp(engine::platform::processorCount(), 1, 8); }
// A longer frame (a stall, a debugger) is taken as this long, so the game never leaps.
constexpr double MAX_FRAME_SECONDS = 0.1;
constexpr Uint32 BACKGROUND_POLL_MS = 50;

void usageError(const std::string& message) { std::fprintf(stderr, "sparkle-spa: %s\n", message.c_str()); }

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Where pictures go when the build names no folder: beside the stored settings when the run
// names a data folder (tests and scripted runs keep everything in one place), else the user's
// pictures folder; under "Sparkle Spa" either way.
fs::path pictureFolder(const fs::path& dataDir) {
  if (!dataDir.empty()) return dataDir / "Sparkle Spa";
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return fs::path(xdg) / "Sparkle Spa";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / "Pictures" / "Sparkle Spa";
  return fs::path("Sparkle Spa");
}

}  // namespace

fs::path findAssetRoot(const Options& options, std::string& error) {
  if (!options.assets.empty()) {
    if (isFolder(options.assets)) return options.assets;
    error = "no asset folder at " + options.assets.string();
    return {};
  }
  std::vector<fs::path> candidates;
#ifdef SPA_SOURCE_DIR
  candidates.push_back(fs::path(SPA_SOURCE_DIR) / "assets");
#endif
  if (char* base = SDL_GetBasePath()) {
    candidates.push_back(fs::path(base) / "assets");
    SDL_free(base);
  }
  for (const fs::path& c : candidates)
    if (isFolder(c)) return c;
  error = "no asset folder (looked in";
  for (const fs::path& c : candidates) error += " " + c.string();
  error += "; give one with --assets DIR)";
  return {};
}

App::App(Options options) : options_(std::move(options)) {}

App::~App() { tearDown(); }

std::optional<int> App::start() {
  std::string error;
  assets_ = findAssetRoot(options_, error);
  if (assets_.empty()) {
    usageError(error);
    return EXIT_USAGE;
  }
  if (!options_.script.empty()) {
    script_ = Script::load(options_.script, error);
    if (!script_) {
      usageError(error);
      return EXIT_USAGE;
    }
  }
  game::registerComponents();
  registerDemoComponents();

  if (options_.check) {
    const AssetCheckReport report = checkAssets(assets_);
    for (const std::string& fault : report.faults) std::printf("%s\n", fault.c_str());
    std::printf("%s\n", report.summary().c_str());
    return report.faults.empty() ? EXIT_OK : EXIT_FAULT;
  }

  if (options_.monkey > 0) {
    options_.headless = true;
    monkey_ = std::make_unique<Monkey>(options_.seed, options_.monkey, options_.fps, options_.width,
                                       options_.height);
  }
  if (const int code = setUp(); code != EXIT_OK) return code;
  started_ = true;
  frequency_ = SDL_GetPerformanceFrequency();
  last_ = SDL_GetPerformanceCounter();
  return std::nullopt;
}

int App::run() {
  if (const std::optional<int> code = start()) return *code;
  while (frame()) {
  }
  return finish();
}

bool App::frame() {
  const float fixedDt = 1.0f / float(options_.fps);
  const double frameSeconds = 1.0 / options_.fps;
  const uint64_t frequency = frequency_;
  const uint64_t frameStart = SDL_GetPerformanceCounter();
  for (FrameHook* hook : hooks_)
    if (!hook->beginPass(lifecycle_->inBackground())) return false;
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit = true;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
      updateGeometry();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
    // The kept frame is gone with the GPU's targets (a phone's app sent to the background).
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) draw_->invalidate();
    input_->handle(e);
  }
  if (quit) return false;
  if (lifecycle_->inBackground()) {  // nothing moves, nothing to draw
    if (!options_.headless && !pacedOutside_) SDL_Delay(BACKGROUND_POLL_MS);
    last_ = SDL_GetPerformanceCounter();
    return true;
  }

  float dt = fixedDt;
  if (!options_.headless) {
    const uint64_t now = SDL_GetPerformanceCounter();
    dt = float(std::clamp(double(now - last_) / double(frequency), 1e-4, MAX_FRAME_SECONDS));
    last_ = now;
  }
  // Script times are game time: the clock at the start of this frame.
  const double clock = world_->time();
  for (FrameHook* hook : hooks_) hook->beforeUpdate(*world_, clock);
  // Pictures finished in the background land between frames. Headless runs (the monkey's
  // too, whose frames are far quicker than a rasteriser) take them all after the first frame
  // and none before, so that a scripted run sees them at the same frame every time whatever
  // the workers' speed; that wait is no frame's: a window keeps drawing the loading screen
  // meanwhile.
  uint64_t pictureWait = 0;
  if (options_.headless) {
    if (frames_ == 1) {
      const uint64_t waitStart = SDL_GetPerformanceCounter();
      draw_->finishPreparing();
      pictureWait = SDL_GetPerformanceCounter() - waitStart;
      for (FrameHook* hook : hooks_) hook->picturesWaited(double(pictureWait) / double(frequency));
    }
  } else {
    draw_->uploadReadyPictures();
  }
  try {
    world_->frame(dt);
  } catch (const std::exception& ex) {
    for (FrameHook* hook : hooks_)
      if (hook->frameThrew(ex)) return false;
    throw;
  }
  for (FrameHook* hook : hooks_) hook->updated(*world_);
  const bool draw = std::all_of(hooks_.begin(), hooks_.end(), [](FrameHook* h) { return h->drawFrame(); });
  const bool show = std::all_of(hooks_.begin(), hooks_.end(), [](FrameHook* h) { return h->showFrames(); });
  if (show && display_->softwareWindow()) draw_->setOutputSurface(display_->windowSurface());
  if (draw) draw_->render(*world_);
  for (FrameHook* hook : hooks_) hook->drawn();
  if (show) {
    for (FrameHook* hook : hooks_) hook->shown(*world_);
    capture_->flush();  // what the game asked for during the frame
    // A headless run waits for its pictures, so that its log keeps one order run after run.
    if (options_.headless) capture_->waitWritten();
    display_->present();
    for (FrameHook* hook : hooks_) hook->presented(*world_, frames_ + 1);
  }
  if (++frames_ == 1 && show) engine::Log::info("app: first frame presented");
  bool goOn = true;
  const double wall = double(SDL_GetPerformanceCounter() - frameStart - pictureWait) / double(frequency);
  for (FrameHook* hook : hooks_) goOn = hook->endFrame(wall, double(pictureWait) / double(frequency)) && goOn;
  // What the frame changed is on disk within a second, after the frame is shown.
  saveChangedSettings();
  for (FrameHook* hook : hooks_)
    if (hook->takeRestart()) {  // a fresh world on the first scene, as a phone starts the app anew
      world_->settings().save();
      if (!startWorld()) return false;
    }

  if (!goOn || control_->quitRequested() || (options_.frames > 0 && frames_ >= options_.frames)) return false;
  if (!options_.headless && !display_->vsync() && !pacedOutside_) {
    const double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
    if (spent < frameSeconds) SDL_Delay(Uint32((frameSeconds - spent) * 1000));
  }
  return true;
}

void App::saveChangedSettings() {
  if (world_) world_->settings().saveIfDue();
}

int App::finish() {
  if (!started_ || !world_) {
    tearDown();
    return EXIT_FAULT;
  }
  world_->settings().save();
  engine::Log::info("app: quit after " + std::to_string(frames_) + " frames");
  if (stats_ && !stats_->report(options_.stats, options_.statsJson)) {
    tearDown();
    return EXIT_FAULT;
  }
  if (monkey_) return finishMonkey();
  const bool faulted = control_ && control_->faulted();  // the game stopped itself (logged)
  tearDown();
  return faulted ? EXIT_FAULT : EXIT_OK;
}

int App::finishMonkey() {
  const std::vector<std::string> lines = monkey_->report();
  const bool faulty = monkey_->faulty();
  tearDown();
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return faulty ? EXIT_FAULT : EXIT_OK;
}

int App::setUp() {
  if (options_.headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::platform::SdlInput::setHints();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Log::error(std::string("cannot start SDL: ") + SDL_GetError());
    return EXIT_FAULT;
  }
  sdlStarted_ = true;
  // Before any thread starts (SDL's audio thread, the picture workers, the capture writer).
  engine::platform::SdlAudio::settleProcessorFeatures();
  IMG_Init(IMG_INIT_PNG);
  display_ = std::make_unique<Display>();
  if (!display_->open(options_.headless, options_.width, options_.height)) return EXIT_FAULT;

  game::BuildSettings settings = game::BuildSettings::load(assets_ / "settings.json");
  if (settings.screenshotFolder.empty()) settings.screenshotFolder = pictureFolder(options_.dataDir).string();
  for (const std::string& fault : settings.faults()) engine::Log::warning("settings.json: " + fault);
  buildSettings_ = std::make_unique<game::BuildSettings>(settings);
  resources_ = std::make_unique<engine::Resources>(assets_);
  if (!options_.language.empty() &&
      engine::findLanguage(options_.language, resources_->strings().languages()).empty()) {
    std::string known;
    for (const std::string& tag : resources_->strings().languages())
      known += (known.empty() ? "" : ", ") + tag;
    usageError("--language " + options_.language + ": the game speaks " + known);
    return EXIT_USAGE;
  }
  // Headless runs draw the same pictures on every machine, so they ask no device.
  if (!options_.headless) locales_ = std::make_unique<engine::platform::SdlPreferredLocales>();
  layouts_ = std::make_unique<engine::Layouts>(assets_ / "layouts", resources_.get());
  if (!options_.headless) {
    std::unique_ptr<engine::platform::SdlAudio> sdlAudio = engine::platform::SdlAudio::open();
    if (sdlAudio) {
      // The tunes are decoded on a worker while the loading screen plays: decoded when first
      // played, the game scene's first frame (it starts the menu's tune) took tens of
      // milliseconds more in a window than headless. Short clips decode in a blink.
      constexpr double LONG_CLIP_SECONDS = 5;
      std::vector<engine::AudioClip> tunes;
      for (const std::string& path : resources_->allClipPaths())
        if (const engine::AudioClip* clip = resources_->clip(path); clip && clip->length >= LONG_CLIP_SECONDS)
          tunes.push_back(*clip);
      sdlAudio->decodeAhead(std::move(tunes));
      audio_ = std::move(sdlAudio);
    }
  }
  if (!audio_) {
    auto headless = std::make_unique<engine::HeadlessAudio>();
    // Nobody in the app reads the calls or the ledger's entries: kept, they grew with the run.
    headless->setRecording(false);
    headless->ledger().keep(0);
    audio_ = std::move(headless);
  }
  if (options_.soundLog)
    audio_->ledger().setPrinter(
        [](std::string_view line) { engine::Log::info("sound: " + std::string(line)); });
  // A headless run opens nothing: the link service's log lines show what would have opened.
  if (options_.headless)
    url_ = std::make_unique<engine::RecordingUrlOpener>();
  else
    url_ = engine::platform::makeSystemUrlOpener();
  // A headless run hands no photo out unless told where (the game's log line shows the
  // export); the monkey never does.
  if (!options_.headless || !options_.picturesDir.empty())
    photoExport_ = engine::platform::makeSystemPhotoExport(options_.picturesDir);
  control_ = std::make_unique<engine::platform::SdlAppControl>();
  capture_ = std::make_unique<engine::platform::SdlScreenCapture>(display_->renderer());
  capture_->setMaxSide(settings.captureMaxSide);

  if (!options_.dataDir.empty()) {
    settingsFile_ = options_.dataDir / "settings.json";
  } else if (char* pref = SDL_GetPrefPath("SparkleSpa", "SparkleSpa")) {
    settingsFile_ = fs::path(pref) / "settings.json";
    SDL_free(pref);
  } else {
    engine::Log::warning(std::string("no folder for the settings (") + SDL_GetError() +
                         "); they last this run only");
  }
  draw_ = std::make_unique<engine::SdlRenderer>(display_->renderer(), *resources_);
  draw_->setOutputSurface(display_->target());  // headless: the off-screen surface it draws into
  draw_->setFontPath((options_.font.empty() ? engine::platform::fontFile(assets_) : options_.font).string());
  draw_->setLogTimes(!options_.headless);
  if (!settingsFile_.empty() && options_.pictureCache) {  // rasterised pictures kept next to the settings
    auto cache = std::make_unique<engine::PictureCache>(settingsFile_.parent_path() / "pictures");
    cache->setFreeSpaceFloor(uint64_t(settings.pictureCacheFreeMiB) << 20);
    draw_->setPictureCache(std::move(cache));
  }
  if (!startWorld()) return EXIT_FAULT;
  engine::Log::info("app: scene " + std::to_string(options_.scene) + " (" +
                    layouts_->sceneFile(options_.scene, nullptr) + ") in a " +
                    std::to_string(display_->view().w) + "x" + std::to_string(display_->view().h) + " view" +
                    (options_.headless ? ", headless" : ""));
  // The pictures on screen now (the game set their order as it started), then every other one
  // on worker threads while the loading screen shows (it waits for them): play never waits
  // for a rasteriser.
  draw_->prepareInBackground(*world_, rasterThreads());
  if (options_.stats || !options_.statsJson.empty()) {
    stats_ = std::make_unique<StatsHook>(*draw_, *layouts_, options_.scene);
    world_->setTimingFrames(true);
  }
  // The frame path's hooks, in the order they are called at each of its points.
  if (script_) {
    scriptHook_ = std::make_unique<ScriptHook>(std::move(*script_), options_.screenshots, *capture_,
                                               [this](int& w, int& h) {
                                                 w = display_->view().w;
                                                 h = display_->view().h;
                                               });
    hooks_.push_back(scriptHook_.get());
  }
  if (monkey_) hooks_.push_back(monkey_.get());
  if (stats_) hooks_.push_back(stats_.get());
  return EXIT_OK;
}

// The world on the first scene, with its input and life cycle: at set-up, and again when the
// monkey's child quits and starts the game anew.
bool App::startWorld() {
  lifecycle_.reset();
  input_.reset();
  world_.reset();
  engine::WorldConfig config;
  config.assetRoot = assets_;
  config.seed = options_.seed;
  config.settingsFile = settingsFile_;
  engine::Services services;
  services.resources = resources_.get();
  services.layouts = layouts_.get();
  services.audio = audio_.get();
  services.url = url_.get();
  services.app = control_.get();
  services.capture = capture_.get();
  services.photoExport = photoExport_.get();
  // A clock on the screen shows the real time when played, and the game's virtual time in
  // headless and scripted runs (the world's stand-in), whose pictures must repeat exactly.
  if (!options_.headless && options_.script.empty()) {
    clock_ = std::make_unique<engine::SystemTimeOfDay>();
    services.timeOfDay = clock_.get();
  }
  if (monkey_) {  // no page opens, no file is written, a quit starts the game again
    services.url = &monkey_->urlOpener();
    services.app = &monkey_->appControl();
    services.capture = &monkey_->screenCapture();
    services.photoExport = nullptr;
  }
  services.pictures = draw_.get();  // the loading screen waits for them
  world_ = std::make_unique<engine::World>(config, services);
  input_ = std::make_unique<engine::platform::SdlInput>(world_->input());
  updateGeometry();

  game::GameOptions gameOptions;
  gameOptions.build = *buildSettings_;
  gameOptions.scene = options_.scene;
  gameOptions.language = options_.language;
  if (locales_) gameOptions.deviceLocales = locales_->preferredLocales();
  gameOptions.announceLanguage = !worldStarted_;
  gameOptions.storeLinksAreWebPages = engine::platform::tuning().storeLinksAreWebPages;
  // A headless run plays the same wherever it runs: no device wish of its own.
  gameOptions.deviceCalmMotion = !options_.headless && engine::platform::tuning().reducedMotion;
  // The gate's digits: unguessable when played, repeatable from --seed in scripted and headless
  // runs (the monkey's included), so that their pictures and logs replay.
  gameOptions.replayed = options_.headless || !options_.script.empty() || monkey_;
  gameOptions.seed = options_.seed;
  gameOptions.noAds = options_.noAds;
  gameOptions.adLog = options_.adLog;
  gameOptions.developer = options_.developer;
  gameOptions.firstStart = !worldStarted_;
  worldStarted_ = true;
  if (!game::start(*world_, gameOptions)) return false;
  lifecycle_ = std::make_unique<AppLifecycle>(*world_);
  lifecycle_->install();
  if (monkey_) monkey_->attach(*world_, layouts_.get());
  return true;
}

void App::updateGeometry() {
  const Geometry g = display_->measure();
  const bool resized = g.view.w != display_->view().w || g.view.h != display_->view().h;
  display_->setView(g.view);
  draw_->setViewport(g.view);
  if (resized && lifecycle_) draw_->onViewResized();  // after prepare: pictures at the new size
  input_->setGeometry(g.windowWidth, g.windowHeight, g.outputWidth, g.outputHeight, g.view);
  if (monkey_) monkey_->setGeometry(g.windowWidth, g.windowHeight, g.outputWidth, g.outputHeight, g.view);
  capture_->setView(g.view);
  world_->setScreenSize(g.view.w, g.view.h);
}

void App::toggleFullscreen() {
  if (display_->toggleFullscreen()) updateGeometry();
}

void App::tearDown() {
  // Users before what they use: the world plays through the audio and reads the resources,
  // and asks the drawer how far the pictures are.
  lifecycle_.reset();
  input_.reset();
  world_.reset();
  draw_.reset();
  clock_.reset();
  capture_.reset();
  control_.reset();
  url_.reset();
  photoExport_.reset();
  audio_.reset();
  layouts_.reset();
  resources_.reset();
  display_.reset();
  if (sdlStarted_) {
    IMG_Quit();
    SDL_Quit();
  }
  sdlStarted_ = false;
}

}  // namespace app
