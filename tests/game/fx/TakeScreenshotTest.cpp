// The developer's camera: which number each capture gets, where it goes, and that holding S
// or an unwritable folder changes nothing else.

#include "game/fx/TakeScreenshot.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "game/GameComponents.h"
#include "game/core/BuildSettings.h"

using namespace engine;

namespace {

// A recording capture service stands in for the real one, so the tests read back the file names
// and sizes that were asked for. The fixture builds a world around it, points the screenshot
// folder at a temporary path and puts the component on a clickable object. pressS() and click()
// push raw input and step frames, so a request passes through the world's input handling before it
// reaches the recorder.
constexpr float DT = 1 / 60.f;

class TakeScreenshotTest : public ::testing::Test {
 protected:
  // The process id keeps test runs going on at the same time out of each other's folder, and the
  // destructor removes it.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("spa-shots-" + std::to_string(::getpid()));
  // Declared before the world, which holds a pointer to it: members are destroyed in reverse
  // order, so the capture outlives the world.
  RecordingScreenCapture capture;
  LogCapture log;
  std::unique_ptr<World> world;
  GameObject* camera = nullptr;

  TakeScreenshotTest() {
    game::registerGameComponents();
    Services services;
    services.capture = &capture;
    world = std::make_unique<World>(WorldConfig{}, services);
    game::BuildSettings s;
    s.screenshotFolder = folder.string();  // no trailing separator
    game::BuildSettings::setFor(*world, s);
    camera = &world->createObject("Camera");
    // The collider gives click() something to hit at the object's position.
    camera->addComponent<BoxCollider>().size = {2, 2};
    camera->addComponent<game::TakeScreenshot>();
    world->frame(DT);
  }
  ~TakeScreenshotTest() override {
    // The overload with an error code does not throw when the folder is missing, as a throw from a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void pressS(int heldFrames = 1) {
    world->input().pushKeyDown(Key::S);
    for (int i = 0; i < heldFrames; ++i) world->frame(DT);
    world->input().pushKeyUp(Key::S);
    // The release needs a frame of its own, or the next pressS() would not count as a new press.
    world->frame(DT);
  }
  void click() {
    const Vec2 at = world->mainCameraView().worldToScreen(camera->transform().position()).xy();
    world->input().pushPointerDown(at);
    world->frame(DT);
    world->input().pushPointerUp(at);
    world->frame(DT);
  }
  std::string last() const { return capture.files.back().filename().string(); }
};

TEST_F(TakeScreenshotTest, KeysCountUpAndAClickReusesTheCurrentNumber) {
  click();
  ASSERT_EQ(capture.files.size(), 1u);
  EXPECT_EQ(last(), "Screenshot0.png") << "a click before any S";
  EXPECT_EQ(capture.files.back().parent_path(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "made when missing";
  pressS();
  EXPECT_EQ(last(), "Screenshot1.png");
  pressS(30);  // held for half a second: one capture
  pressS();
  EXPECT_EQ(capture.files.size(), 4u);
  EXPECT_EQ(last(), "Screenshot3.png");
  click();
  EXPECT_EQ(last(), "Screenshot3.png") << "the third key's picture again";
  EXPECT_EQ(capture.superSizes.back(), game::TakeScreenshot::SIZE_MULTIPLIER);
  const auto texts = log.texts();
  // Five requests: a click (0), three presses of S (1, 2, 3) and the last click (3 again).
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Screenshot captured"), 5);
}

TEST_F(TakeScreenshotTest, AFolderThatCannotBeMadeWarnsAndTheGameGoesOn) {
  game::BuildSettings s = game::BuildSettings::of(*world);
  // No directory can be created under /proc, whatever rights the test runs with.
  s.screenshotFolder = "/proc/no-such-place/shots/";
  game::BuildSettings::setFor(*world, s);
  pressS();
  EXPECT_EQ(capture.files.size(), 1u) << "asked all the same; the service reports its own failure";
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  pressS();
  EXPECT_EQ(capture.files.size(), 2u);
}

}  // namespace
