#pragma once
// The album: a popup with the run's photos as a grid of big picture cells, the newest last.
// With more photos than cells it shows the newest ones. Opened by the album button, closed by
// its cross; it opens over the middle of the view wherever the album button sits.
//
// A tap on a photo shows it large, with a save button for the grown-ups: the button opens the
// grown-ups' gate, and only a right answer hands a copy of the photo to the device (the
// platform's PhotoExport: the Pictures folder, the share sheet, a download). The cross then
// goes back to the grid.
//
// While it is open it is the screen's popup (World::setModal): nothing under it takes a press,
// and the back key does what its cross does. Each photo is shown at its own shape, letterboxed
// in its frame (a photo taken on a wider screen than 16:9 is not squeezed).

#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

class PhotoAlbumView : public engine::Component {
 public:
  static constexpr float OPEN_TIME = 0.3f;
  // The file name the user sees for photo number N: PHOTO_NAME + N + ".png".
  static constexpr const char* PHOTO_NAME = "Sparkle Spa ";

  // Layout data: the grid's children, in order, are the cells, each with a child "Image".
  engine::GameObject* grid = nullptr;
  engine::GameObject* photoView = nullptr;  // the one photo, large, with the save button
  engine::Image* photoImage = nullptr;
  // Optional: the panel, its cross, and its pictures for one, two ... rows of cells. The grid's
  // panel has as many rows as the photos fill (shorter at the bottom: the cells and the cross
  // stay in place); a photo shown large has the whole panel.
  engine::Image* panel = nullptr;
  engine::GameObject* closeButton = nullptr;
  std::vector<const engine::Sprite*> panels;

  void openAlbum();
  // The cross: from the one photo back to the grid; from the grid, closed.
  void closeAlbum();
  // The photo of a cell (0 = the first cell), large.
  void showPhoto(int cell);
  // The save button: the gate, then the photo on show out to the device.
  void savePhoto();

  // The album's index of the photo shown large; -1: the grid shows.
  int shownPhoto() const { return shown_; }

  static void describe(engine::Describe<PhotoAlbumView>& d);

 protected:
  void update() override;

 private:
  void showGrid();
  size_t firstShown() const;
  // Shows photo n on `image`, as large as it fits in the box the layout gave the image.
  void showOn(engine::Image& image, size_t n);
  // The panel for `rows` rows of cells (the layout's own for all of them).
  void fitRows(size_t rows);
  void measure();
  int shown_ = -1;
  std::vector<std::pair<engine::Image*, engine::Vec2>> boxes_;  // each image's layout size
  // The layout's grid, read when the album first opens: rows, cells per row, the distance
  // between rows, and the panel's size, the grid's and the cross's places for all rows.
  bool measured_ = false;
  size_t columns_ = 1, layoutRows_ = 1;
  float rowStep_ = 0;
  engine::Vec2 panelSize_;
  const engine::Sprite* panelSprite_ = nullptr;
  engine::Vec3 panelPosition_, gridPosition_, closePosition_, photoViewPosition_;
};

}  // namespace game
