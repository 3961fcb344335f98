// What a frame of 300 sprites costs: the engine's own part (building the draw list), and a
// whole frame on OpenGL (llvmpipe through EGL, no window system) next to the same 300 quads
// drawn with bare SDL calls, so the engine's overhead over SDL itself shows. Both sides use the
// same textures (one per picture, linear filtering, alpha blending) and end each frame the same
// way: one pixel read back, which waits for the GPU, then a present.
//
//   platform_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Set SPA_RENDER_PNG_DIR to keep both frames as PNGs (they should look the same).

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

constexpr int SPRITES = 300;
constexpr int WIDTH = 1280, HEIGHT = 720;

struct Placement {
  const Sprite* sprite;
  float x, y;  // canvas pixels from the centre, y up
  float w, h;
  float angle;  // degrees about z, anticlockwise
  float alpha;
  bool mirrored;
};

// A busy screen: the background, then sprites of the demo set scattered over it; a third are
// turned, half are see-through, a few mirrored. The same every run.
std::vector<Placement> makeScene(Resources& resources) {
  std::vector<const Sprite*> small;
  for (const std::string& path : resources.allSpritePaths())
    if (const Sprite* s = resources.sprite(path); s && s->width <= 420) small.push_back(s);
  std::vector<Placement> scene;
  uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  if (const Sprite* bg = resources.sprite("Demo/Background"))
    scene.push_back({bg, 0, 0, bg->width, bg->height, 0, 1, false});
  for (int i = static_cast<int>(scene.size()); i < SPRITES; ++i) {
    const Sprite* s = small[static_cast<size_t>(i) % small.size()];
    Placement p{s, next(-600, 600), next(-320, 320), s->width, s->height, 0, 1, false};
    if (i % 3 == 0) p.angle = next(0, 360);
    if (i % 2 == 0) p.alpha = next(0.3f, 0.95f);
    p.mirrored = i % 7 == 0;
    scene.push_back(p);
  }
  return scene;
}

struct EngineScene {
  std::unique_ptr<World> world;

  EngineScene() {
    Log::setEcho(false);
    WorldConfig config;
    config.assetRoot = std::filesystem::path(SPA_SOURCE_DIR) / "assets";
    world = std::make_unique<World>(config);
    GameObject& cam = world->createObject("Main Camera");
    cam.transform().setLocalPosition({0, 0, -10});
    cam.addComponent<Camera>();
    GameObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (const Placement& p : makeScene(world->resources())) {
      GameObject& o = world->createObject(p.sprite->path, &canvas);
      o.transform().setLocalPosition({p.x, p.y, 0});
      o.transform().setLocalEulerAngles({0, p.mirrored ? 180.0f : 0.0f, p.angle});
      o.transform().setSize({p.w, p.h});
      Image& image = o.addComponent<Image>();
      image.sprite = p.sprite;
      image.color.a = p.alpha;
    }
    Log::setEcho(true);
  }
};

// ---- The engine's own cost ----------------------------------------------------------------------

void BM_DrawListBuild300(benchmark::State& state) {
  EngineScene scene;
  DrawList list;
  list.build(*scene.world);  // the first build sizes the storage; later ones reuse it
  for (auto _ : state) {
    list.build(*scene.world);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["quads"] = static_cast<double>(list.quadCount());
  state.counters["calls"] = static_cast<double>(list.items().size());
}
BENCHMARK(BM_DrawListBuild300)->Unit(benchmark::kMicrosecond);

// ---- Whole frames on OpenGL ---------------------------------------------------------------------

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string error;
  std::string name;

  GlContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("offscreen video: ") + SDL_GetError();
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
      error = std::string("no OpenGL renderer offscreen: ") + SDL_GetError();
      return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    name = info.name;
  }
  // Drawing is queued: reading one pixel back waits for the frame to be finished.
  void finishFrame() const {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_RenderPresent(renderer);
    benchmark::DoNotOptimize(pixel);
  }
};

GlContext& gl() {
  static GlContext context;
  return context;
}

void savePng(SDL_Renderer* renderer, const char* name) {
  const char* dir = std::getenv("SPA_RENDER_PNG_DIR");
  if (!dir) return;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0)
    IMG_SavePNG(shot, (std::filesystem::path(dir) / name).string().c_str());
  SDL_FreeSurface(shot);
}

// The engine's frame: build the draw list and issue it.
struct EngineFrame {
  EngineScene scene;
  std::unique_ptr<SdlRenderer> drawer;

  explicit EngineFrame(SDL_Renderer* renderer) {
    drawer = std::make_unique<SdlRenderer>(renderer, scene.world->resources());
    drawer->setViewport({0, 0, WIDTH, HEIGHT});
    drawer->prepare(*scene.world);
  }
  void draw() { drawer->render(*scene.world); }
};

// The same pictures, sizes, places, turns and opacities with plain SDL calls and no engine.
struct BareFrame {
  SDL_Renderer* renderer;
  std::unique_ptr<Resources> resources;
  std::vector<Placement> scene;
  // One texture per picture, as the engine keeps them, with the same blend and filtering: a
  // texture per placement would make the GPU side differ, not just the engine's.
  std::map<const Sprite*, SDL_Texture*> bySprite;
  std::vector<SDL_Texture*> textures;
  bool ready = false;

  explicit BareFrame(SDL_Renderer* r) : renderer(r) {
    Log::setEcho(false);
    resources = std::make_unique<Resources>(std::filesystem::path(SPA_SOURCE_DIR) / "assets");
    scene = makeScene(*resources);
    Log::setEcho(true);
    for (const Placement& p : scene) {
      SDL_Texture*& texture = bySprite[p.sprite];
      if (!texture) {
        SDL_RWops* rw = SDL_RWFromFile(p.sprite->file.string().c_str(), "rb");
        SDL_Surface* surface =
            IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(p.w)),
                                static_cast<int>(std::lround(p.h)));  // the engine's rounding
        SDL_RWclose(rw);
        texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      }
      textures.push_back(texture);
    }
    ready = true;
  }
  ~BareFrame() {
    for (auto& [sprite, texture] : bySprite)
      if (texture) SDL_DestroyTexture(texture);
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  void draw() {
    SDL_SetRenderDrawColor(renderer, 158, 217, 255, 255);
    SDL_RenderClear(renderer);
    for (size_t i = 0; i < scene.size(); ++i) {
      const Placement& p = scene[i];
      SDL_SetTextureAlphaMod(textures[i], static_cast<Uint8>(p.alpha * 255 + 0.5f));
      const SDL_FRect dst{WIDTH * 0.5f + p.x - p.w * 0.5f, HEIGHT * 0.5f - p.y - p.h * 0.5f, p.w, p.h};
      // SDL flips, then turns clockwise; a turn about z followed by a mirror turns the other way.
      SDL_RenderCopyExF(renderer, textures[i], nullptr, &dst, p.mirrored ? p.angle : -p.angle, nullptr,
                        p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  }
};

void BM_FrameEngine300(benchmark::State& state) {
  GlContext& context = gl();
  if (!context.renderer) {
    state.SkipWithError(context.error.c_str());
    return;
  }
  EngineFrame frame(context.renderer);
  for (auto _ : state) {
    frame.draw();
    context.finishFrame();
  }
  frame.draw();
  savePng(context.renderer, "bench-engine-frame.png");
  state.SetLabel(context.name);
  state.counters["draw calls"] = static_cast<double>(frame.drawer->drawList().items().size());
}
BENCHMARK(BM_FrameEngine300)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FrameBareSdl300(benchmark::State& state) {
  GlContext& context = gl();
  if (!context.renderer) {
    state.SkipWithError(context.error.c_str());
    return;
  }
  BareFrame frame(context.renderer);
  if (!frame.ready) {
    state.SkipWithError("cannot rasterise the demo sprites");
    return;
  }
  for (auto _ : state) {
    frame.draw();
    context.finishFrame();
  }
  frame.draw();
  savePng(context.renderer, "bench-bare-frame.png");
  state.SetLabel(context.name);
}
BENCHMARK(BM_FrameBareSdl300)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Both frames in turn within one loop, so that load from elsewhere on the machine falls on the
// two alike; the ratio of engine to bare time is the number to watch. The order swaps every
// iteration so neither always runs on a warm pipeline.
void BM_FrameEngineOverBare300(benchmark::State& state) {
  GlContext& context = gl();
  if (!context.renderer) {
    state.SkipWithError(context.error.c_str());
    return;
  }
  EngineFrame engineFrame(context.renderer);
  BareFrame bareFrame(context.renderer);
  if (!bareFrame.ready) {
    state.SkipWithError("cannot rasterise the demo sprites");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  bool engineFirst = true;
  auto timed = [&context](auto&& draw) {
    const Clock::time_point start = Clock::now();
    draw();
    context.finishFrame();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const auto engineOnce = [&] { engineSeconds += timed([&] { engineFrame.draw(); }); };
    const auto bareOnce = [&] { bareSeconds += timed([&] { bareFrame.draw(); }); };
    if (engineFirst) {
      engineOnce();
      bareOnce();
    } else {
      bareOnce();
      engineOnce();
    }
    engineFirst = !engineFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineSeconds * 1000 / n;
  state.counters["bare_ms"] = bareSeconds * 1000 / n;
  state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
  state.SetLabel(context.name);
}
BENCHMARK(BM_FrameEngineOverBare300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
