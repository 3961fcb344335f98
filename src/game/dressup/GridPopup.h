#pragma once
// A popup that slides in with one catalogue list as a grid of picture buttons. Picking a hat,
// glasses or a beard style puts that picture on the character; any pick cheers and slides the
// popup out to the left, after which it parks where it started.
//
// States: parked (at the position it had when it first ran), showing (slid to the world
// origin), hiding (sliding to world x -10, then parked). It only opens while parked.
//
// While it shows it is the screen's popup (World::setModal): a press reaches only its own cells
// and buttons, and the back key slides it out (and does nothing else). A list longer than the
// cells comes in pages, turned by the arrow buttons; the panel has as many rows as the list
// fills (its picture for that many rows, its cross on its top edge).

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "game/dressup/BaseItem.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
struct Sprite;
class Transform;
}  // namespace engine

namespace game {

class GridPopup : public engine::Component {
 public:
  static constexpr float SLIDE_TIME = 0.5f;
  static constexpr float HIDDEN_X = -10;  // world x the popup slides out to, by default

  // Layout data. The scroll view's children, in order, are the cells: each a button with a
  // child named "Image" showing the cell's picture.
  engine::GameObject* scrollView = nullptr;
  engine::Image* hat = nullptr;
  engine::Image* glasses = nullptr;
  engine::Image* beardStyle = nullptr;
  // World x of the slide out. A wide popup centred at -10 still shows its right part on a wide
  // screen, and would then jump away when it parks: a layout sets it far enough left.
  float hiddenX = HIDDEN_X;
  // The page arrows (shown only where there is a page to turn to), the cross that stays on the
  // panel's top edge, and the panel's pictures for one, two, three ... rows (optional).
  engine::GameObject* previousPage = nullptr;
  engine::GameObject* nextPage = nullptr;
  engine::GameObject* closeButton = nullptr;
  std::vector<const engine::Sprite*> panels;

  // Fills the grid with the list and slides in; does nothing unless parked.
  void showGridView(const CatalogueList& itemsList);
  void hideGridView();
  // Parks the popup at once; also the end of the slide out, called by name.
  void moveToStratPoint();
  // A cell's pick; a cell whose element is no item picks nothing (null).
  void onGridItemSelected(const std::shared_ptr<BaseItem>& selectedItem);
  // Fills the cells with the list's first page.
  void setScrollViewItems(const CatalogueList& itemsList);
  // The arrows: the next or the previous page of the list (nothing past either end).
  void showNextPage();
  void showPreviousPage();
  int page() const { return page_; }
  int pageCount() const;

  // For buttons in a layout: opens the popup with a catalogue list by its category name,
  // "Hat", "Glasses", "BeardStyle", "Character" or "Sticker", or with the six characters to
  // play with, "Characters".
  void showCatalogue(std::string category);

  bool isParked() const;
  // Whether it is the screen's popup now: from the slide in to the start of the slide out.
  bool isOpen() const { return open_; }
  // The item a cell of the grid shows now; null for none.
  std::shared_ptr<BaseItem> itemOf(const engine::GameObject& cell) const;

  static void describe(engine::Describe<GridPopup>& d);

 protected:
  void start() override;
  void update() override;

 private:
  void showPage();
  // The panel, the grid and the cross for a list that fills `rows` rows of cells.
  void fitRows(int rows);
  engine::Transform* rectTransform = nullptr;
  engine::Vec3 startPosition;
  bool started_ = false;
  bool open_ = false;
  std::vector<std::shared_ptr<BaseItem>> shown_;  // by cell
  CatalogueList items_;                           // the list on show
  int page_ = 0;
  // The layout's grid: cells per row, the distance between rows, rows, and where the panel's
  // size, the grid and the cross were laid out for them.
  int columns_ = 1, layoutRows_ = 1;
  float rowStep_ = 0;
  engine::Vec2 layoutSize_;
  engine::Vec3 gridPosition_, closePosition_;
};

}  // namespace game
