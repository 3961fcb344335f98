// A picture registered during play (a photo) on SDL's software renderer: drawn from its PNG
// when it first appears, waited for while its file is not written yet, and given up with one
// warning if it never comes.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Builds a world with one 200 by 100 image on a canvas, then gives that image sprites registered
// by file path while frames are being drawn. SetUp prepares the drawer before the image has a
// sprite, so both pictures arrive after preparation. The checks render a frame and read one pixel
// from the surface, while the captured log shows what was reported.
class LatePictureTest : public ::testing::Test, protected RenderedWorld {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder, which
  // TearDown deletes whole.
  fs::path folder = fs::temp_directory_path() / ("spa-late-picture-" + std::to_string(getpid()));

  static void SetUpTestSuite() {
    // SDL picks its video driver during SDL_Init, so this has to be set first; the dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    fs::create_directories(folder);
    ASSERT_TRUE(openSurface(1280, 720)) << SDL_GetError();
    WorldConfig config;
    config.assetRoot = folder / "assets";
    openWorld(config);
    GameObject& o = world->createObject("Photo", canvas);
    o.transform().setSize({200, 100});
    image = &o.addComponent<Image>();
    openDrawer();
    ASSERT_TRUE(drawer->prepare(*world));
  }
  void TearDown() override {
    closeRenderedWorld();
    fs::remove_all(folder);
  }

  // A green photo as the capture writes it.
  void writePhoto(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  bool centreIsGreen() {
    renderFrame();
    // Rows are pitch bytes apart and pixels 4 bytes wide, so this is x 640, y 360, the middle of
    // the 1280 by 720 surface.
    const auto* p = static_cast<const Uint8*>(surface->pixels) + 360 * surface->pitch + 640 * 4;
    return p[0] < 30 && p[1] > 170 && p[2] < 30;
  }

  Image* image = nullptr;
};

TEST_F(LatePictureTest, APhotoIsDrawnOnceItsFileIsWrittenAndNeverOneIsGivenUpOnce) {
  LogCapture log;
  const fs::path file = folder / "Photo1.png";
  image->sprite = world->resources().registerPicture("Photos/Photo1", file);
  ASSERT_TRUE(image->sprite);
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(centreIsGreen()) << "not written yet: nothing drawn";
  writePhoto(file);
  EXPECT_TRUE(centreIsGreen()) << "drawn as soon as the file is there";
  EXPECT_TRUE(log.contains("picture \"Photos/Photo1\" loaded during play"));
  // With the file gone, a green centre can only come from pixels already loaded.
  fs::remove(file);
  EXPECT_TRUE(centreIsGreen()) << "loaded once, kept";

  image->sprite = world->resources().registerPicture("Photos/Photo2", folder / "never.png");
  // The result is dropped because the call is only needed to render frames.
  for (int frame = 0; frame < 400; ++frame) centreIsGreen();
  int warnings = 0;
  for (const LogLine& line : log.lines()) warnings += line.text.find("cannot be drawn") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "one warning, then it stops trying";
}

}  // namespace
