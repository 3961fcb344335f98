/*
 * Shows the run's photos in a popup that switches between a grid and one large picture.
 * openAlbum() drops failed captures, fills the cells, and lets showGrid() size the panel to the
 * rows in use; showPhoto() turns a cell into an album index, kept in shown_, which closeAlbum()
 * and savePhoto() then go by. The layout's sizes and places are measured once, before anything is
 * moved, and later fitting starts from those stored values, so repeated opening does not add up
 * shifts.
 */
#include "game/photos/PhotoAlbumView.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/photos/PhotoAlbum.h"
#include "game/screens/GrownUpGate.h"

namespace game {

void PhotoAlbumView::describe(engine::Describe<PhotoAlbumView>& d) {
  d.field("grid", &PhotoAlbumView::grid);
  d.field("photoView", &PhotoAlbumView::photoView);
  d.field("photoImage", &PhotoAlbumView::photoImage);
  d.field("panel", &PhotoAlbumView::panel);
  d.field("closeButton", &PhotoAlbumView::closeButton);
  d.field("panels", &PhotoAlbumView::panels);
  d.operation("OpenAlbum", &PhotoAlbumView::openAlbum);
  d.operation("CloseAlbum", &PhotoAlbumView::closeAlbum);
  d.operation("ShowPhoto", &PhotoAlbumView::showPhoto);
  d.operation("SavePhoto", &PhotoAlbumView::savePhoto);
}

// With 10 photos and 6 cells the first cell shows index 4; with 3 photos it shows index 0. The
// comparison comes first because the unsigned subtraction would wrap round when there are fewer
// photos than cells. openAlbum() and showPhoto() both count from here, so a tapped cell leads to
// the picture drawn in it.
size_t PhotoAlbumView::firstShown() const {
  const size_t photos = PhotoAlbum::photos().size();
  const size_t cells = grid ? grid->childCount() : 0;
  return photos > cells ? photos - cells : 0;
}

void PhotoAlbumView::openAlbum() {
  if (!grid) {
    engine::Log::error(gameObject().path() + ": PhotoAlbumView: no grid set");
    return;
  }
  // Must come before firstShown() and the loop: taking photos out shifts the indices after them.
  if (engine::ScreenCapture* capture = world().services().capture) PhotoAlbum::forgetFailed(*capture);
  const auto& photos = PhotoAlbum::photos();
  const size_t cells = grid->childCount();
  const size_t first = firstShown();
  for (size_t i = 0; i < cells; ++i) {
    engine::GameObject& cell = *grid->child(i);
    const size_t n = first + i;
    cell.setActive(n < photos.size());
    if (n >= photos.size()) continue;
    engine::GameObject* pictureObject = cell.findChild("Image");
    if (auto* picture = pictureObject ? pictureObject->getComponent<engine::Image>() : nullptr)
      showOn(*picture, n);
  }
  showGrid();
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  engine::GameObject& popup = gameObject();
  popup.setActive(true);
  world().setModal(popup, true, this);
  popup.transform().setPosition({0, 0, 0});
  // Set before the tween starts, so the popup grows from 0.6 to full size at each opening,
  // whatever scale an interrupted one left.
  popup.transform().setLocalScale({0.6f, 0.6f, 1});
  engine::tween::scaleTo(
      popup, {{"scale", engine::Vec3{1, 1, 1}}, {"time", OPEN_TIME}, {"easetype", "easeOutBack"}});
}

void PhotoAlbumView::showGrid() {
  shown_ = -1;
  if (photoView) photoView->setActive(false);
  if (grid) grid->setActive(true);
  if (!panel || !grid) return;
  measure();
  const size_t photos = std::min(PhotoAlbum::photos().size(), grid->childCount());
  // measure() has to run first, as columns_ is only 1 until then. The division rounds up: 7 photos
  // in 3 columns give (7 + 2) / 3 = 3 rows. An empty album still keeps one row.
  fitRows(std::max<size_t>(1, (photos + columns_ - 1) / columns_));
}

// Cells in the first row are found by their equal y, so the layout must give them exactly the same
// value and list the cells row by row. Six cells with three at the first y give columns_ 3,
// layoutRows_ 2, and a rowStep_ equal to the drop from cell 0 to cell 3. A single row leaves
// rowStep_ at 0, and fitRows() then never shortens the panel.
void PhotoAlbumView::measure() {
  if (!panel || !grid || grid->childCount() == 0) return;
  if (!measured_) {
    measured_ = true;
    panelSize_ = panel->transform().size();
    panelSprite_ = panel->sprite;
    panelPosition_ = panel->transform().localPosition();
    if (photoView) photoViewPosition_ = photoView->transform().localPosition();
    gridPosition_ = grid->transform().localPosition();
    if (closeButton) closePosition_ = closeButton->transform().localPosition();
    const size_t cells = grid->childCount();
    const float firstY = grid->child(0)->transform().localPosition().y;
    while (columns_ < cells && grid->child(columns_)->transform().localPosition().y == firstY) ++columns_;
    layoutRows_ = (cells + columns_ - 1) / columns_;
    rowStep_ = columns_ < cells ? firstY - grid->child(columns_)->transform().localPosition().y : 0;
  }
}

void PhotoAlbumView::fitRows(size_t rows) {
  if (!panel || !grid) return;
  measure();
  if (!measured_) return;
  rows = std::clamp<size_t>(rows, 1, layoutRows_);
  // The rows the photos leave empty come off the panel's bottom: its top edge, its cross and
  // its photos stay where they are (a photo is always tapped at the same place).
  const float fewer = rowStep_ > 0 ? float(layoutRows_ - rows) * rowStep_ : 0;
  // The panel shrinks about its middle, so half the lost height is added to its y to hold the top
  // edge. With 3 layout rows, 1 in use and a step of 200, it loses 400 and rises 200; the grid,
  // cross and large view go down 200 to cancel that rise.
  const engine::Vec3 up{0, fewer / 2, 0};
  panel->transform().setSize({panelSize_.x, panelSize_.y - fewer});
  panel->transform().setLocalPosition(panelPosition_ + up);
  // panels[0] is the picture for one row. A missing or null entry falls back to the layout's own
  // sprite.
  panel->sprite = rows <= panels.size() && panels[rows - 1] ? panels[rows - 1] : panelSprite_;
  grid->transform().setLocalPosition(gridPosition_ - up);
  if (closeButton) closeButton->transform().setLocalPosition(closePosition_ - up);
  if (photoView) photoView->transform().setLocalPosition(photoViewPosition_ - up);
}

void PhotoAlbumView::closeAlbum() {
  if (shown_ >= 0) {
    if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
    showGrid();
    return;
  }
  // The opening tween may still be running when the album is closed early; it is stopped so that
  // it does not go on scaling a closed popup.
  engine::tween::stop(gameObject());
  world().setModal(gameObject(), false);
  gameObject().setActive(false);
}

void PhotoAlbumView::update() {
  // Only while the album is the popup on top (not under the gate it opened).
  if (world().topModal() == &gameObject() && world().input().keyDown(engine::Key::Back)) closeAlbum();
}

// n must be a valid album index. The image's size is overwritten here, so its layout size is
// remembered in boxes_ the first time the image is used; fitting to the current size instead would
// shrink the picture further with each photo of another shape.
void PhotoAlbumView::showOn(engine::Image& image, size_t n) {
  const PhotoAlbum::Photo& photo = PhotoAlbum::photos()[n];
  image.sprite = world().resources().registerPicture(photo.spritePath, photo.file);
  auto box = std::find_if(boxes_.begin(), boxes_.end(), [&](const auto& b) { return b.first == &image; });
  if (box == boxes_.end()) box = boxes_.insert(boxes_.end(), {&image, image.transform().size()});
  const engine::Vec2 room = box->second;
  const auto [width, height] = PhotoAlbum::pixelSize(photo.file);
  if (width <= 0 || height <= 0 || room.x <= 0 || room.y <= 0) {
    image.transform().setSize(room);  // not readable yet: the whole box
    return;
  }
  const float aspect = float(width) / float(height);
  // A photo wider than the box fills its width, any other its height. In a 320 x 180 box, 2400 x
  // 1080 becomes 320 x 144 and 1024 x 768 becomes 240 x 180.
  image.transform().setSize(aspect > room.x / room.y ? engine::Vec2{room.x, room.x / aspect}
                                                     : engine::Vec2{room.y * aspect, room.y});
}

void PhotoAlbumView::showPhoto(int cell) {
  const auto& photos = PhotoAlbum::photos();
  // A negative cell is raised to 0 before the cast, which would otherwise make it a huge index;
  // the next line then turns it away. With 10 photos and 6 cells, cell 2 is photo 4 + 2 = 6.
  const size_t n = firstShown() + size_t(std::max(cell, 0));
  if (cell < 0 || n >= photos.size() || !photoView) return;
  shown_ = int(n);
  if (photoImage) showOn(*photoImage, n);
  if (grid) grid->setActive(false);
  // fitRows() clamps this to the layout's row count, which brings back the full panel size.
  fitRows(std::numeric_limits<size_t>::max());  // the whole panel for the photo, large
  photoView->setActive(true);
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
}

void PhotoAlbumView::savePhoto() {
  const auto& photos = PhotoAlbum::photos();
  if (shown_ < 0 || size_t(shown_) >= photos.size()) return;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  // What is saved is fixed now: the grown-up answers for this photo.
  const std::filesystem::path file = photos[size_t(shown_)].file;
  std::string number = file.stem().string();  // "Photo12"
  // Cuts off the five letters of "Photo", so "Photo12" is handed out as "Sparkle Spa 12.png".
  number.erase(0, std::min<size_t>(number.size(), 5));
  const std::string name = PHOTO_NAME + number + ".png";
  engine::World& w = world();
  // The callback holds copies of the path and name and does not use this view, so later changes to
  // the album or to shown_ cannot change what is exported. The world is held by reference and must
  // outlive the gate. This gate is asked even when the build settings switch off the one for
  // links.
  GrownUpGate::open(
      w,
      [&w, file, name] {
        if (w.photoExport().exportPhoto(file, name))
          engine::Log::info("album: photo handed out as " + name);
        else
          engine::Log::warning("album: the photo could not be handed out");
      },
      GrownUpGate::installedDigits());
}

}  // namespace game
