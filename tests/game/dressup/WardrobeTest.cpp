// The wardrobe and the album on the real character screen: stickers that last the run, the
// popups that take every press and the back key while open, the wardrobe's pages and its panel
// sized to the rows a list fills, and photos shown at their own shape.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/core/GameManager.h"
#include "game/dressup/GridPopup.h"
#include "game/dressup/Stickers.h"
#include "game/photos/PhotoAlbum.h"
#include "game/photos/PhotoAlbumView.h"
#include "game/screens/ShellTestWorld.h"

namespace game {
namespace {

using testing::ShellWorld;
namespace fs = std::filesystem;

float distance(engine::Vec3 a, engine::Vec3 b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

class WardrobeTest : public ::testing::Test {
 protected:
  ShellWorld shell;

  WardrobeTest() {
    PhotoAlbum::clear();
    shell.show(GameScene::CHARACTER);
  }
  ~WardrobeTest() override { PhotoAlbum::clear(); }

  engine::GameObject* part(const std::string& path) const {
    engine::GameObject* screen = shell.nav->runningScene();
    return screen ? screen->find(path) : nullptr;
  }
  GridPopup* popup() const { return part("Dress Up/Wardrobe/Popup")->getComponent<GridPopup>(); }
  PhotoAlbumView* album() const { return part("Photo Camera/Photo/Album")->getComponent<PhotoAlbumView>(); }
  StickerBoard* board() const { return part("Stickers")->getComponent<StickerBoard>(); }
  // An object's centre in the pointer's pixels.
  engine::Vec2 at(const engine::GameObject& o) const {
    const engine::Vec3 p = shell.world->mainCameraView().worldToScreen(o.transform().position());
    return {p.x, p.y};
  }
  void tapOn(const std::string& path) {
    engine::GameObject* o = part(path);
    ASSERT_TRUE(o) << path;
    const engine::Vec2 p = at(*o);
    shell.world->input().pushPointerDown(p);
    shell.world->frame(testing::FRAME);
    shell.world->input().pushPointerUp(p);
    shell.world->frame(testing::FRAME);
  }
  void openWardrobe(const std::string& button) {
    tapOn("Dress Up/Wardrobe/" + button);
    shell.run(GridPopup::SLIDE_TIME + 0.1f);
  }
  // A drag from one point to another, in a few moves.
  void drag(engine::Vec2 from, engine::Vec2 to) {
    engine::Input& input = shell.world->input();
    input.pushPointerDown(from);
    shell.world->frame(testing::FRAME);
    for (int i = 1; i <= 10; ++i) {
      input.pushPointerMove(from + (to - from) * (float(i) / 10));
      shell.world->frame(testing::FRAME);
    }
    input.pushPointerUp(to);
    shell.world->frame(testing::FRAME);
  }
  struct Placed {
    std::string picture;
    engine::Vec3 position;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> stickersShown() const {
    std::vector<Placed> out;
    for (engine::GameObject* s : board()->gameObject().children())
      if (!s->destroyRequested())
        out.push_back({s->getComponent<engine::Image>()->sprite->path, s->transform().localPosition()});
    return out;
  }
};

TEST_F(WardrobeTest, PlacedStickersStayThroughTwoBackPressesAndAReturnFromTheTreatments) {
  const std::vector<std::pair<int, engine::Vec2>> drops{{0, {300, 200}}, {4, {420, 260}}};  // cell, where
  for (const auto& [cell, where] : drops) {
    openWardrobe("Sticker Button");
    drag(at(*popup()->scrollView->child(size_t(cell))), where);
    shell.run(GridPopup::SLIDE_TIME + 0.1f);  // the popup slid out of the way
  }
  const std::vector<Placed> placed = stickersShown();
  ASSERT_EQ(placed.size(), drops.size());
  EXPECT_EQ(placed[0].picture, "Character/character_1");
  EXPECT_EQ(placed[1].picture, "Character/character_5");
  const std::vector<std::pair<const char*, std::function<void()>>> rebuilds{
      {"the back key", [&] { shell.back(); }},
      {"the back key again", [&] { shell.back(); }},
      {"a round's end",
       [&] {
         shell.show(GameScene::BODYSPA);
         shell.show(GameScene::CHARACTER);
       }},
  };
  for (const auto& [road, rebuild] : rebuilds) {
    SCOPED_TRACE(road);
    // By its life, not its address: a new screen may be made where the old one was freed.
    const engine::Ref<engine::GameObject> before = shell.nav->runningScene()->ref();
    rebuild();
    ASSERT_FALSE(before) << "the screen was built anew";
    EXPECT_EQ(stickersShown(), placed) << "the same stickers at the same places";
  }
}

// The back key with a popup open closes that popup and nothing else: the screen is not built
// again (its stickers, its visit count stay); from a photo shown large, it goes back to the
// album's grid first, as the album's cross does.
TEST_F(WardrobeTest, TheBackKeyClosesAnOpenPopupOnly) {
  const std::string photos =
      (fs::temp_directory_path() / ("spa-wardrobe-" + std::to_string(getpid()))).string();
  PhotoAlbum::add(photos);
  struct Case {
    const char* popup;
    std::function<void()> open;
    std::function<bool()> isOpen;
    int backs;  // presses until it is closed
  };
  const std::vector<Case> cases{
      {"the wardrobe", [&] { openWardrobe("Beard Button"); }, [&] { return !popup()->isParked(); }, 1},
      {"the album", [&] { tapOn("Photo Camera/Photo/Buttons/Album Button"); },
       [&] { return album()->gameObject().activeSelf(); }, 1},
      {"a photo of the album",
       [&] {
         tapOn("Photo Camera/Photo/Buttons/Album Button");
         album()->showPhoto(0);
       },
       [&] { return album()->gameObject().activeSelf(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    c.open();
    ASSERT_TRUE(c.isOpen());
    const engine::GameObject* screen = shell.nav->runningScene();
    const int visits = GameManager::counter;
    for (int i = 0; i < c.backs; ++i) {
      EXPECT_TRUE(c.isOpen()) << "still open before back key " << i + 1;
      shell.back();
    }
    shell.run(GridPopup::SLIDE_TIME + 0.1f);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(shell.nav->runningScene(), screen) << "the screen is the same";
    EXPECT_EQ(GameManager::counter, visits);
    EXPECT_EQ(shell.world->topModal(), nullptr);
    // With the popup gone, the back key rebuilds the screen again.
    shell.back();
    EXPECT_NE(shell.nav->runningScene(), screen);
  }
  fs::remove_all(photos);
}

// While a popup is open nothing under it takes a press: not the part of the play button that
// shows beside the wardrobe, not the album button.
TEST_F(WardrobeTest, APressUnderAnOpenPopupDoesNothing) {
  struct Case {
    const char* popup;
    std::function<void()> open;
    engine::Vec2 press;  // in 1280 x 720 view pixels from the top left
    const char* what;
  };
  const std::vector<Case> cases{
      {"the wardrobe", [&] { openWardrobe("Hat Button"); }, {1010, 400}, "the play button's edge"},
      {"the wardrobe", [&] { openWardrobe("Hat Button"); }, {1060, 90}, "the album button"},
      {"the album", [&] { tapOn("Photo Camera/Photo/Buttons/Album Button"); }, {940, 400}, "the play button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + ", " + c.what);
    c.open();
    const bool wardrobe = !popup()->isParked();
    const engine::GameObject* screen = shell.nav->runningScene();
    shell.tap(c.press.x, c.press.y);
    shell.run(0.2f);
    EXPECT_EQ(shell.nav->runningScene(), screen) << "no other screen";
    EXPECT_EQ(shell.onShow(), "Character");
    EXPECT_EQ(album()->gameObject().activeSelf(), !wardrobe) << "the album opened only by its own button";
    EXPECT_EQ(popup()->isOpen(), wardrobe) << "the wardrobe still open, if it was";
    shell.back();  // closes it
    shell.run(GridPopup::SLIDE_TIME + 0.1f);
    ASSERT_EQ(shell.nav->runningScene(), screen);
  }
  // The same press with no popup open plays.
  shell.tap(1010, 400);
  EXPECT_EQ(shell.onShow(), "FaceTreatment");
}

TEST_F(WardrobeTest, EveryItemOfEveryListCanBePickedAndThePanelHasTheRowsItFills) {
  struct Case {
    const char* button;
    size_t items;
    int pages;
    int rows;  // of the panel
    const char* panel;
  };
  const std::vector<Case> cases{
      {"Beard Button", 14, 2, 3, "DressUp/Panel"},
      {"Hat Button", 9, 1, 3, "DressUp/Panel"},
      {"Glasses Button", 9, 1, 3, "DressUp/Panel"},
      {"Sticker Button", 5, 1, 2, "DressUp/PanelTwoRows"},
      {"Character Button", 6, 1, 2, "DressUp/PanelTwoRows"},
  };
  const engine::Vec2 fullSize = popup()->transform().size();
  const float rowStep = popup()->scrollView->child(0)->transform().localPosition().y -
                        popup()->scrollView->child(3)->transform().localPosition().y;
  engine::GameObject* previous = part("Dress Up/Wardrobe/Popup/Previous Page");
  engine::GameObject* next = part("Dress Up/Wardrobe/Popup/Next Page");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    openWardrobe(c.button);
    GridPopup* grid = popup();
    EXPECT_EQ(grid->pageCount(), c.pages);
    EXPECT_EQ(grid->transform().size().y, fullSize.y - float(3 - c.rows) * rowStep);
    EXPECT_EQ(grid->gameObject().getComponent<engine::Image>()->sprite->path, c.panel);
    // Every item on some page, each once, turned to by the arrow buttons.
    std::set<std::string> seen;
    for (int page = 0; page < c.pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      EXPECT_EQ(previous->activeInHierarchy(), page > 0);
      EXPECT_EQ(next->activeInHierarchy(), page + 1 < c.pages);
      for (engine::GameObject* cell : grid->scrollView->children())
        if (cell->activeSelf()) {
          EXPECT_TRUE(seen.insert(grid->itemOf(*cell)->imageName).second);
        }
      if (page + 1 < c.pages) tapOn("Dress Up/Wardrobe/Popup/Next Page");
    }
    EXPECT_EQ(seen.size(), c.items);
    if (c.pages > 1) {
      tapOn("Dress Up/Wardrobe/Popup/Previous Page");
      EXPECT_EQ(grid->page(), c.pages - 2);
    }
    shell.back();
    shell.run(GridPopup::SLIDE_TIME + 0.1f);
    ASSERT_TRUE(grid->isParked());
    EXPECT_FALSE(previous->activeInHierarchy() || next->activeInHierarchy()) << "no arrow peeks in parked";
  }
  // The last beard style, on the second page, is worn when picked.
  openWardrobe("Beard Button");
  tapOn("Dress Up/Wardrobe/Popup/Next Page");
  tapOn("Dress Up/Wardrobe/Popup/Grid/Cell 5");
  const engine::Image* beard = part("Girl/Worn/Beard")->getComponent<engine::Image>();
  ASSERT_TRUE(beard->sprite);
  EXPECT_EQ(beard->sprite->path, "Character1/beardstyle_14") << "in her own colours";
}

// A PNG of the given size: only its header is read for the shape.
void writePng(const fs::path& file, uint32_t width, uint32_t height) {
  fs::create_directories(file.parent_path());
  unsigned char head[33] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int i = 0; i < 4; ++i) {
    head[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
    head[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
  }
  head[24] = 8;  // bit depth; the rest of the chunk is not read
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}

TEST_F(WardrobeTest, TheAlbumShowsEachPhotoAtItsOwnShapeInItsFrame) {
  const fs::path folder = fs::temp_directory_path() / ("spa-album-shapes-" + std::to_string(getpid()));
  fs::remove_all(folder);
  struct Case {
    const char* shape;
    uint32_t width, height;  // 0 x 0: not a readable PNG yet
    bool readable;
  };
  const std::vector<Case> cases{
      {"16:9", 1280, 720, true}, {"19.5:9", 1560, 720, true},   {"21:9", 1680, 720, true},
      {"4:3", 960, 720, true},   {"portrait", 720, 1560, true}, {"not written yet", 0, 0, false},
  };
  for (const Case& c : cases) {
    const PhotoAlbum::Photo& photo = PhotoAlbum::add(folder);
    if (c.readable) writePng(photo.file, c.width, c.height);
  }
  tapOn("Photo Camera/Photo/Buttons/Album Button");
  engine::GameObject* grid = part("Photo Camera/Photo/Album/Panel/Grid");
  const engine::Vec2 cellBox{256, 144};  // the layout's room for a photo in a cell
  const engine::Vec2 largeBox{680, 382};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(PhotoAlbum::pixelSize(PhotoAlbum::photos()[i].file),
              c.readable ? std::make_pair(int(c.width), int(c.height)) : std::make_pair(0, 0));
    const float aspect = c.readable ? float(c.width) / float(c.height) : cellBox.x / cellBox.y;
    for (const auto& [where, box] :
         std::vector<std::pair<const char*, engine::Vec2>>{{"cell", cellBox}, {"large", largeBox}}) {
      SCOPED_TRACE(where);
      engine::GameObject* image = std::string(where) == "cell"
                                      ? grid->child(i)->findChild("Image")
                                      : part("Photo Camera/Photo/Album/Panel/Photo View/Frame/Image");
      if (std::string(where) == "large") album()->showPhoto(int(i));
      const engine::Vec2 size = image->transform().size();
      EXPECT_NEAR(size.x / size.y, c.readable ? aspect : box.x / box.y, 0.01f) << "its own shape";
      EXPECT_TRUE((size.x == box.x && size.y <= box.y) || (size.y == box.y && size.x <= box.x))
          << "as large as fits: " << size.x << " x " << size.y;
    }
    album()->closeAlbum();  // from the photo back to the grid
  }
  fs::remove_all(folder);
}

// The album's panel has as many rows as its photos fill, shorter at the bottom: the cells and
// the cross stay where they are; a photo shown large has the whole panel again.
TEST_F(WardrobeTest, TheAlbumPanelHasTheRowsItsPhotosFill) {
  const fs::path folder = fs::temp_directory_path() / ("spa-album-rows-" + std::to_string(getpid()));
  fs::remove_all(folder);
  engine::GameObject* panel = part("Photo Camera/Photo/Album/Panel");
  engine::GameObject* grid = part("Photo Camera/Photo/Album/Panel/Grid");
  engine::GameObject* cross = part("Photo Camera/Photo/Album/Panel/Close");
  const engine::Vec2 fullSize = panel->transform().size();
  engine::GameObject& albumRoot = album()->gameObject();
  // Places from the album's centre (it opens at the view's centre, wherever it was laid out).
  auto from = [&](const engine::GameObject& o) {
    return o.transform().position() - albumRoot.transform().position();
  };
  const engine::Vec3 firstCell = from(*grid->child(0));
  const engine::Vec3 crossAt = from(*cross);
  const float rowStep =
      grid->child(0)->transform().localPosition().y - grid->child(3)->transform().localPosition().y;
  struct Case {
    size_t photos;
    int rows;
    const char* picture;
  };
  const std::vector<Case> cases{
      {1, 1, "DressUp/AlbumPanelOneRow"},
      {3, 1, "DressUp/AlbumPanelOneRow"},
      {4, 2, "DressUp/AlbumPanel"},
      {8, 2, "DressUp/AlbumPanel"},  // the newest six
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.photos) + " photos");
    PhotoAlbum::clear();
    for (size_t i = 0; i < c.photos; ++i) PhotoAlbum::add(folder);
    tapOn("Photo Camera/Photo/Buttons/Album Button");
    shell.run(PhotoAlbumView::OPEN_TIME + 0.1f);
    EXPECT_EQ(panel->transform().size().y, fullSize.y - float(2 - c.rows) * rowStep);
    EXPECT_EQ(panel->getComponent<engine::Image>()->sprite->path, c.picture);
    EXPECT_LT(distance(from(*grid->child(0)), firstCell), 1e-4f) << "the first photo where it always is";
    EXPECT_LT(distance(from(*cross), crossAt), 1e-4f);
    album()->showPhoto(0);
    EXPECT_EQ(panel->transform().size(), fullSize) << "a photo shown large has the whole panel";
    EXPECT_LT(distance(from(*cross), crossAt), 1e-4f);
    shell.back();
    shell.back();  // from the photo to the grid, then closed
    ASSERT_FALSE(album()->gameObject().activeSelf());
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace game
