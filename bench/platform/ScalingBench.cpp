// Cost as the work grows, on the software renderer (the stand-in for a weak phone GPU):
//
//  - a whole frame against the number of sprites on screen (10, 100, 1,000, 5,000), the engine,
//    bare SDL done well (each picture rasterised at its drawn size in the frame's format,
//    copied, the background without blending) and bare SDL scaling every picture every frame,
//    drawing the same sprites in turn within one loop;
//  - making the pictures ready against the number of SVG files (50, 150, 500): everything
//    before the first frame on worker threads, the loading screen's few first with the rest on
//    background workers, the same with the disk cache warm, and bare SDL rasterising the same
//    files one after another.
//
//   platform_bench --benchmark_filter='Sprites|SvgFiles'
//
// The sprites are the game's own pictures, each drawn in a box of 48 to 96 pixels over a full
// screen background (the background counts as one of them), a third see-through, a few
// mirrored; the same every run. The SVG files are copies of the game's sprites (each copy a new
// file, so nothing is shared) in a folder of their own.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 1280, HEIGHT = 720;
const fs::path GAME_ASSETS = fs::path(SPA_SOURCE_DIR) / "assets";

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The software renderer drawing into a 1280 x 720 surface, as the headless game does.
struct SoftwareTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SoftwareTarget() {
    SDL_Init(SDL_INIT_VIDEO);
    // The format of a desktop window's surface, and of the game's own headless one.
    surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SdlRenderer::FRAME_FORMAT);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SoftwareTarget() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
};

struct Placement {
  const Sprite* sprite;
  float x, y, w, h;  // canvas pixels from the centre, y up
  float alpha;
  bool mirrored;
};

std::vector<Placement> makeSprites(Resources& resources, int count) {
  std::vector<const Sprite*> pictures;
  const Sprite* background = nullptr;
  for (const std::string& path : resources.allSpritePaths()) {
    const Sprite* s = resources.sprite(path);
    if (!s) continue;
    if (path == "FaceTreatment/Background")
      background = s;
    else if (s->width < 1000)
      pictures.push_back(s);
  }
  uint32_t seed = 424242;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<Placement> out;
  if (background) out.push_back({background, 0, 0, 1280, 720, 1, false});
  for (int i = static_cast<int>(out.size()); i < count; ++i) {
    const Sprite* s = pictures[static_cast<size_t>(i) % pictures.size()];
    const float box = next(48, 96), k = box / std::max(s->width, s->height);
    Placement p{s, next(-600, 600), next(-320, 320), s->width * k, s->height * k, 1, i % 7 == 0};
    if (i % 3 == 0) p.alpha = next(0.3f, 0.95f);
    out.push_back(p);
  }
  return out;
}

// The engine's side: a world with a camera, a canvas and one Image object per sprite.
struct EngineSprites {
  std::unique_ptr<World> world;
  std::unique_ptr<SdlRenderer> drawer;
  EngineSprites(SDL_Renderer* renderer, SDL_Surface* output, int count) {
    Log::setEcho(false);
    WorldConfig config;
    config.assetRoot = GAME_ASSETS;
    world = std::make_unique<World>(config);
    GameObject& cam = world->createObject("Main Camera");
    cam.transform().setLocalPosition({0, 0, -10});
    cam.addComponent<Camera>();
    GameObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (const Placement& p : makeSprites(world->resources(), count)) {
      GameObject& o = world->createObject(p.sprite->path, &canvas);
      o.transform().setLocalPosition({p.x, p.y, 0});
      o.transform().setLocalEulerAngles({0, p.mirrored ? 180.0f : 0.0f, 0});
      o.transform().setSize({p.w, p.h});
      Image& image = o.addComponent<Image>();
      image.sprite = p.sprite;
      image.color.a = p.alpha;
    }
    drawer = std::make_unique<SdlRenderer>(renderer, world->resources());
    drawer->setViewport({0, 0, WIDTH, HEIGHT});
    drawer->setLogTimes(false);
    // Every sprite drawn every frame, as bare SDL does (and the two take turns on one
    // target): the cost of drawing them, not of a steady screen, which redraws nothing.
    drawer->setPartialRedraw(false);
    drawer->setOutputSurface(output);  // as the headless game: faded pictures blended directly
    drawer->prepare(*world);
    Log::setEcho(true);
  }
  void frame(SDL_Renderer* renderer) {
    world->frame(1.0f / 60.0f);
    drawer->render(*world);
    SDL_RenderPresent(renderer);
  }
};

// Bare SDL as a careless program writes it: one texture per picture at its natural size, in
// SDL's own choice of format, scaled with filtering on every frame, every picture blended (the
// opaque background too). Kept as the old yardstick, under the name of what it does.
struct ScaledBareSprites {
  std::unique_ptr<Resources> resources;
  std::vector<Placement> sprites;
  std::map<const Sprite*, SDL_Texture*> textures;
  bool ready = true;
  ScaledBareSprites(SDL_Renderer* renderer, int count) {
    Log::setEcho(false);
    resources = std::make_unique<Resources>(GAME_ASSETS);
    sprites = makeSprites(*resources, count);
    Log::setEcho(true);
    for (const Placement& p : sprites) {
      SDL_Texture*& texture = textures[p.sprite];
      if (texture) continue;
      SDL_RWops* rw = SDL_RWFromFile(p.sprite->file.string().c_str(), "rb");
      SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(p.sprite->width)),
                                                      static_cast<int>(std::lround(p.sprite->height)))
                                : nullptr;
      if (rw) SDL_RWclose(rw);
      texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
      if (surface) SDL_FreeSurface(surface);
      if (!texture) {
        ready = false;
        continue;
      }
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
  }
  ~ScaledBareSprites() {
    for (auto& [sprite, texture] : textures)
      if (texture) SDL_DestroyTexture(texture);
  }
  ScaledBareSprites(const ScaledBareSprites&) = delete;
  ScaledBareSprites& operator=(const ScaledBareSprites&) = delete;
  void frame(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 243, 234, 248, 255);
    SDL_RenderClear(renderer);
    for (const Placement& p : sprites) {
      SDL_Texture* texture = textures[p.sprite];
      SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(p.alpha * 255 + 0.5f));
      const SDL_FRect dst{WIDTH * 0.5f + p.x - p.w * 0.5f, HEIGHT * 0.5f - p.y - p.h * 0.5f, p.w, p.h};
      SDL_RenderCopyExF(renderer, texture, nullptr, &dst, 0, nullptr,
                        p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    SDL_RenderPresent(renderer);
  }
};

// Bare SDL done well, the fair yardstick: each picture rasterised once at the size it is drawn
// at, its texture in the frame's format, drawn with SDL_RenderCopy (mirrored ones with
// SDL_RenderCopyEx) at whole pixels, faded ones by alpha modulation, the opaque background copied
// without blending.
struct BareSprites {
  std::unique_ptr<Resources> resources;
  struct Drawn {
    SDL_Texture* texture;
    SDL_Rect dst;
    Uint8 alpha;
    bool mirrored;
  };
  std::vector<Drawn> drawn;
  std::map<std::tuple<const Sprite*, int, int>, SDL_Texture*> textures;
  bool ready = true;
  BareSprites(SDL_Renderer* renderer, int count) {
    Log::setEcho(false);
    resources = std::make_unique<Resources>(GAME_ASSETS);
    const std::vector<Placement> sprites = makeSprites(*resources, count);
    Log::setEcho(true);
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Placement& p = sprites[i];
      const SDL_Rect dst{static_cast<int>(std::lround(WIDTH * 0.5f + p.x - p.w * 0.5f)),
                         static_cast<int>(std::lround(HEIGHT * 0.5f - p.y - p.h * 0.5f)),
                         std::max(1, static_cast<int>(std::lround(p.w))),
                         std::max(1, static_cast<int>(std::lround(p.h)))};
      SDL_Texture*& texture = textures[{p.sprite, dst.w, dst.h}];
      if (!texture) {
        SDL_RWops* rw = SDL_RWFromFile(p.sprite->file.string().c_str(), "rb");
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, dst.w, dst.h) : nullptr;
        if (rw) SDL_RWclose(rw);
        SDL_Surface* framed =
            surface ? SDL_ConvertSurfaceFormat(surface, SdlRenderer::FRAME_FORMAT, 0) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        texture = framed ? SDL_CreateTextureFromSurface(renderer, framed) : nullptr;
        if (framed) SDL_FreeSurface(framed);
        if (!texture) {
          ready = false;
          continue;
        }
        // The background (the first, full-screen and opaque) is copied; the rest blended.
        SDL_SetTextureBlendMode(texture, i == 0 && p.w >= WIDTH ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      }
      drawn.push_back({texture, dst, static_cast<Uint8>(p.alpha * 255 + 0.5f), p.mirrored});
    }
  }
  ~BareSprites() {
    for (auto& [key, texture] : textures)
      if (texture) SDL_DestroyTexture(texture);
  }
  BareSprites(const BareSprites&) = delete;
  BareSprites& operator=(const BareSprites&) = delete;
  void frame(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 243, 234, 248, 255);
    SDL_RenderClear(renderer);
    for (const Drawn& d : drawn) {
      SDL_SetTextureAlphaMod(d.texture, d.alpha);
      if (d.mirrored)
        SDL_RenderCopyEx(renderer, d.texture, nullptr, &d.dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
      else
        SDL_RenderCopy(renderer, d.texture, nullptr, &d.dst);
    }
    SDL_RenderPresent(renderer);
  }
};

// The three in turn in one loop, the order turning every iteration, so that load from
// elsewhere on the machine falls on them alike.
void BM_FrameSprites(benchmark::State& state) {
  SoftwareTarget target;
  if (!target.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  EngineSprites engineSide(target.renderer, target.surface, count);
  BareSprites bareSide(target.renderer, count);
  ScaledBareSprites scaledSide(target.renderer, count);
  if (!bareSide.ready || !scaledSide.ready) {
    state.SkipWithError("cannot rasterise the game's sprites");
    return;
  }
  std::vector<double> engineMs, bareMs, scaledMs;
  int turn = 0;
  for (auto _ : state) {
    auto timeEngine = [&] {
      const Clock::time_point t = Clock::now();
      engineSide.frame(target.renderer);
      engineMs.push_back(msSince(t));
    };
    auto timeBare = [&] {
      const Clock::time_point t = Clock::now();
      bareSide.frame(target.renderer);
      bareMs.push_back(msSince(t));
    };
    auto timeScaled = [&] {
      const Clock::time_point t = Clock::now();
      scaledSide.frame(target.renderer);
      scaledMs.push_back(msSince(t));
    };
    if (turn == 0) {
      timeEngine();
      timeBare();
      timeScaled();
    } else if (turn == 1) {
      timeBare();
      timeScaled();
      timeEngine();
    } else {
      timeScaled();
      timeEngine();
      timeBare();
    }
    turn = (turn + 1) % 3;
  }
  // Medians: a frame that another program's burst fell on says nothing about either side.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double e = median(engineMs), b = median(bareMs), sc = median(scaledMs);
  state.counters["sprites"] = count;
  state.counters["engine_ms"] = e;
  state.counters["bare_ms"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
  state.counters["scaled_bare_ms"] = sc;
  state.counters["ratio_scaled"] = sc > 0 ? e / sc : 0;
}
BENCHMARK(BM_FrameSprites)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// ---- Pictures ready against the number of SVG files ---------------------------------------------

// A folder of `count` SVG files: the game's sprites copied round and round, each copy its own file.
fs::path makeSvgFolder(int count) {
  const fs::path root =
      fs::temp_directory_path() / ("spa-svg-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
  fs::remove_all(root);
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(GAME_ASSETS / "sprites"))
    if (entry.path().extension() == ".svg") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  fs::create_directories(root / "sprites" / "Copies");
  for (int i = 0; i < count; ++i)
    fs::copy_file(sources[static_cast<size_t>(i) % sources.size()],
                  root / "sprites" / "Copies" / ("Picture" + std::to_string(i) + ".svg"));
  return root;
}

// A loading screen's worth of pictures in the world: the first `shown` sprites as Images.
std::unique_ptr<World> loadingWorld(const fs::path& root, int shown) {
  WorldConfig config;
  config.assetRoot = root;
  auto world = std::make_unique<World>(config);
  GameObject& cam = world->createObject("Main Camera");
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  const std::vector<std::string> paths = world->resources().allSpritePaths();
  for (int i = 0; i < shown && i < static_cast<int>(paths.size()); ++i) {
    GameObject& o = world->createObject("Shown", &canvas);
    Image& image = o.addComponent<Image>();
    image.sprite = world->resources().sprite(paths[static_cast<size_t>(i)]);
    o.transform().setSize({100, 100});
  }
  return world;
}

constexpr int LOADING_SCREEN_PICTURES = 6;
constexpr int RASTER_THREADS = 8;  // as the game

void BM_SvgFilesReady(benchmark::State& state) {
  SoftwareTarget target;
  if (!target.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  const fs::path root = makeSvgFolder(count);
  double allBeforeMs = 0, firstFrameMs = 0, allBackgroundMs = 0, cachedFirstMs = 0, cachedAllMs = 0,
         bareMs = 0;
  for (auto _ : state) {
    Log::setEcho(false);
    {  // Every picture before the first frame, on worker threads.
      auto world = loadingWorld(root, LOADING_SCREEN_PICTURES);
      const Clock::time_point t = Clock::now();
      SdlRenderer drawer(target.renderer, world->resources());
      drawer.setLogTimes(false);
      drawer.prepare(*world, RASTER_THREADS);
      allBeforeMs += msSince(t);
    }
    {  // The loading screen's pictures, then the rest in the background.
      auto world = loadingWorld(root, LOADING_SCREEN_PICTURES);
      const Clock::time_point t = Clock::now();
      SdlRenderer drawer(target.renderer, world->resources());
      drawer.setLogTimes(false);
      drawer.prepareInBackground(*world, RASTER_THREADS);
      firstFrameMs += msSince(t);
      drawer.finishPreparing();
      allBackgroundMs += msSince(t);
    }
    {  // The same with the disk cache warm (filled by an untimed start before).
      auto world = loadingWorld(root, LOADING_SCREEN_PICTURES);
      if (!fs::exists(root / "cache")) {
        SdlRenderer primer(target.renderer, world->resources());
        primer.setLogTimes(false);
        primer.setPictureCache(std::make_unique<PictureCache>(root / "cache"));
        primer.prepare(*world, RASTER_THREADS);
      }
      const Clock::time_point t = Clock::now();
      SdlRenderer drawer(target.renderer, world->resources());
      drawer.setLogTimes(false);
      drawer.setPictureCache(std::make_unique<PictureCache>(root / "cache"));
      drawer.prepareInBackground(*world, RASTER_THREADS);
      cachedFirstMs += msSince(t);
      drawer.finishPreparing();
      cachedAllMs += msSince(t);
    }
    {  // Bare SDL: each file rasterised and uploaded in turn.
      Resources resources(root);
      const Clock::time_point t = Clock::now();
      std::vector<SDL_Texture*> textures;
      for (const std::string& path : resources.allSpritePaths()) {
        const Sprite* s = resources.sprite(path);
        SDL_RWops* rw = SDL_RWFromFile(s->file.string().c_str(), "rb");
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(s->width)),
                                                   static_cast<int>(std::lround(s->height)));
        SDL_RWclose(rw);
        if (surface) {
          textures.push_back(SDL_CreateTextureFromSurface(target.renderer, surface));
          SDL_FreeSurface(surface);
        }
      }
      bareMs += msSince(t);
      for (SDL_Texture* texture : textures)
        if (texture) SDL_DestroyTexture(texture);
    }
    Log::setEcho(true);
  }
  fs::remove_all(root);
  const double n = static_cast<double>(state.iterations());
  state.counters["svg_files"] = count;
  state.counters["all_before_first_frame_ms"] = allBeforeMs / n;
  state.counters["first_frame_ms"] = firstFrameMs / n;
  state.counters["all_in_background_ms"] = allBackgroundMs / n;
  state.counters["cached_first_frame_ms"] = cachedFirstMs / n;
  state.counters["cached_all_ms"] = cachedAllMs / n;
  state.counters["bare_serial_ms"] = bareMs / n;
}
BENCHMARK(BM_SvgFilesReady)->Arg(50)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
