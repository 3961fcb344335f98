#pragma once
// The rendered world the renderer's tests share: an output surface with SDL's software renderer
// drawing into it, a world (a camera ten units back with a white background, and a canvas),
// and the game's SdlRenderer drawing that world onto the surface. A test fixture derives from
// it, opens what it needs in SetUp and closes it in TearDown (or leaves that to the destructor).
// RenderedOutput is the output part alone, for tests that draw one world several ways.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlRenderer.h"

namespace engine {

// A view's shape for the tests that draw the game at several: a name for the test's title and
// the size in pixels; the three every screen must fit.
struct ViewShape {
  const char* name;
  int width, height;
};
inline const ViewShape TABLET_4X3{"Tablet4x3", 1024, 768};
inline const ViewShape REFERENCE_16X9{"Reference16x9", 1280, 720};
inline const ViewShape PHONE_21X9{"Phone21x9", 2520, 1080};
inline std::string shapeName(const ::testing::TestParamInfo<ViewShape>& info) { return info.param.name; }

// The output alone: a surface, SDL's software renderer on it, and a drawer (several may draw
// one world, each on its own output).
struct RenderedOutput {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> drawer;

  RenderedOutput() = default;
  RenderedOutput(const RenderedOutput&) = delete;
  RenderedOutput& operator=(const RenderedOutput&) = delete;
  ~RenderedOutput() { closeOutput(); }

  // The surface, width x height pixels in `format`, and a software renderer on it; false (SDL's
  // reason in SDL_GetError) when either cannot be made.
  bool openSurface(int width, int height, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (!surface) return false;
    renderer = SDL_CreateSoftwareRenderer(surface);
    return renderer != nullptr;
  }
  // The drawer on the surface, for these resources.
  void openDrawer(Resources& resources) { drawer = std::make_unique<SdlRenderer>(renderer, resources); }
  // One frame of `world` drawn and flushed to the surface.
  void draw(World& world) {
    drawer->render(world);
    SDL_RenderFlush(renderer);
  }
  // The drawer, the renderer and the surface, in that order.
  void closeOutput() {
    drawer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
};

// The output and the world it draws: a camera ten units back with a white background, and a
// canvas.
struct RenderedWorld : RenderedOutput {
  std::unique_ptr<World> world;
  GameObject* canvas = nullptr;

  ~RenderedWorld() { closeRenderedWorld(); }

  // The world with its camera (white background) and canvas.
  void openWorld(const WorldConfig& config) {
    world = std::make_unique<World>(config);
    GameObject& cam = world->createObject("Main Camera");
    cam.transform().setLocalPosition({0, 0, -10});
    cam.addComponent<Camera>().background = Color::white();
    canvas = &world->createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  // The drawer on the surface, for the world's resources.
  void openDrawer() { RenderedOutput::openDrawer(world->resources()); }
  // The game's own assets on a surface of width x height, drawn whole at that size (no camera
  // or canvas of the test's: the layouts bring theirs). For the tests of the screens' shapes.
  bool openGameAt(const std::filesystem::path& assets, int width, int height) {
    if (!openSurface(width, height)) return false;
    WorldConfig config;
    config.assetRoot = assets;
    config.screenWidth = width;
    config.screenHeight = height;
    world = std::make_unique<World>(config);
    world->setScreenSize(width, height);
    openDrawer();
    drawer->setLogTimes(false);
    drawer->setViewport({0, 0, width, height});
    return true;
  }
  // One frame drawn and flushed to the surface.
  void renderFrame() { draw(*world); }
  // The drawer, the world, the renderer and the surface, in that order.
  void closeRenderedWorld() {
    drawer.reset();
    world.reset();
    canvas = nullptr;
    closeOutput();
  }
};

}  // namespace engine
