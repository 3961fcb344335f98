// Layouts read ahead on a worker thread: load() hands back what the worker parsed (templates
// too), a file with a fault is still reported by load() exactly as without reading ahead, and
// a scene asked for after preloadScene builds the same tree.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An asset folder: a scene whose object carries a popup piece, the piece with a sprite, a file
// with a missing sprite, and the manifest naming the scene.
struct LayoutPreloadTest : ::testing::Test {
  const fs::path dir = fs::temp_directory_path() / ("spa-preload-" + std::to_string(::getpid()));

  LayoutPreloadTest() {
    registerEngineComponents();
    fs::create_directories(dir / "layouts/scenes");
    fs::create_directories(dir / "layouts/pieces");
    fs::create_directories(dir / "sprites/Demo");
    write("sprites/Demo/Heart.svg", R"(<svg viewBox="0 0 64 64"></svg>)");
    write("layouts/build.json", R"({"scenes": ["scenes/Start.json", "scenes/Spa.json"]})");
    write("layouts/scenes/Start.json", R"({"objects": [{"name": "Start"}]})");
    write("layouts/scenes/Spa.json", R"({"objects": [{"name": "Spa", "children": [
        {"name": "Popup", "components": [{"type": "LayoutPiece", "piece": "pieces/Popup.json"}]}]}]})");
    write("layouts/pieces/Popup.json",
          R"({"objects": [{"name": "Card", "components": [{"type": "Image", "sprite": "Demo/Heart"}]}]})");
    write("layouts/pieces/Bad.json",
          R"({"objects": [{"name": "Bad", "components": [{"type": "Image", "sprite": "Demo/Nope"}]}]})");
  }
  ~LayoutPreloadTest() override { fs::remove_all(dir); }

  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
};

}  // namespace

// The worker's files are in the cache once load() is first asked: gone from the disk after that,
// they still load, the scene's template with them.
TEST_F(LayoutPreloadTest, LoadTakesWhatTheWorkerParsed) {
  Layouts layouts(dir / "layouts", nullptr);
  layouts.preload({"scenes/Spa.json"});
  std::vector<std::string> errors;
  ASSERT_TRUE(layouts.load("scenes/Start.json", errors));  // waits for the worker
  fs::remove(dir / "layouts/scenes/Spa.json");
  fs::remove(dir / "layouts/pieces/Popup.json");

  const auto spa = layouts.load("scenes/Spa.json", errors);
  ASSERT_TRUE(spa) << (errors.empty() ? "" : errors.front());
  EXPECT_TRUE(errors.empty());
  const auto popup = layouts.load("pieces/Popup.json", errors);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->roots.at(0).name, "Card");
  EXPECT_EQ(layouts.load("scenes/Spa.json", errors), spa) << "parsed once, then kept";
}

// A fault found by the worker is not kept: load() reads the file itself and reports the same
// line as a file never read ahead; the good files of the same batch are kept.
TEST_F(LayoutPreloadTest, FaultsAreReportedByLoadAsWithoutReadingAhead) {
  std::vector<std::string> direct;
  Resources resources(dir);
  Layouts checked(dir / "layouts", &resources);
  EXPECT_FALSE(checked.load("pieces/Bad.json", direct));

  Layouts ahead(dir / "layouts", &resources);
  ahead.preload({"pieces/Bad.json", "scenes/Spa.json", "scenes/Missing.json"});
  std::vector<std::string> errors;
  EXPECT_FALSE(ahead.load("pieces/Bad.json", errors));
  EXPECT_EQ(errors, direct);
  EXPECT_EQ(errors, std::vector<std::string>{"pieces/Bad.json: Bad: Image.sprite: no sprite \"Demo/Nope\""});
  errors.clear();
  EXPECT_FALSE(ahead.load("scenes/Missing.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot read"), std::string::npos) << errors[0];
  errors.clear();
  EXPECT_TRUE(ahead.load("scenes/Spa.json", errors));
  EXPECT_TRUE(errors.empty());
}

// clearCache drops what was read ahead too: a file changed on disk afterwards is read anew.
TEST_F(LayoutPreloadTest, ClearCacheDropsWhatWasReadAhead) {
  Layouts layouts(dir / "layouts", nullptr);
  layouts.preload({"scenes/Start.json"});
  layouts.clearCache();
  write("layouts/scenes/Start.json", R"({"objects": [{"name": "Again"}]})");
  std::vector<std::string> errors;
  const auto start = layouts.load("scenes/Start.json", errors);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->roots.at(0).name, "Again");
}

// Going away while the worker reads waits for it; a second batch after the first adds to it.
TEST_F(LayoutPreloadTest, BatchesFollowOneAnotherAndTheOwnerMayGoAtAnyTime) {
  for (int i = 0; i < 20; ++i) {
    Layouts layouts(dir / "layouts", nullptr);
    layouts.preload({"scenes/Spa.json"});
  }
  Layouts layouts(dir / "layouts", nullptr);
  layouts.preload({"scenes/Start.json"});
  layouts.preload({"scenes/Spa.json"});
  std::vector<std::string> errors;
  ASSERT_TRUE(layouts.load("pieces/Popup.json", errors));  // waits for the second batch
  fs::remove(dir / "layouts/scenes/Start.json");
  fs::remove(dir / "layouts/scenes/Spa.json");
  EXPECT_TRUE(layouts.load("scenes/Start.json", errors));
  EXPECT_TRUE(layouts.load("scenes/Spa.json", errors));
  EXPECT_TRUE(errors.empty());
}

// A scene read ahead builds as one that was not: same objects, the piece built inside.
TEST_F(LayoutPreloadTest, SceneReadAheadBuildsTheSameTree) {
  auto build = [&](bool ahead) {
    WorldConfig config;
    config.assetRoot = dir;
    World world(config);
    EXPECT_TRUE(world.loadScene(0));
    if (ahead) world.preloadScene(1);
    world.preloadScene(7);  // no such scene: nothing to read, nothing logged yet
    EXPECT_TRUE(world.loadScene(1));
    GameObject* card = world.findByName("Card");
    EXPECT_TRUE(card && card->getComponent<Image>());
    return card ? card->getComponent<Image>()->naturalSize() : Vec2{};
  };
  LogCapture log;
  EXPECT_EQ(build(true), (Vec2{64, 64}));
  EXPECT_EQ(build(false), (Vec2{64, 64}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}
