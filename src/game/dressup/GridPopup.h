#pragma once
// A popup that slides in with one catalogue list as a grid of picture buttons. Picking a hat,
// glasses or a beard style puts that picture on the character; any pick cheers and slides the
// popup out to the left, after which it parks where it started.
//
// States: parked (at the position it had when it first ran), showing (slid to the world
// origin), hiding (sliding to world x -10, then parked). It only opens while parked.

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

  // Fills the grid with the list and slides in; does nothing unless parked.
  void showGridView(const CatalogueList& itemsList);
  void hideGridView();
  // Parks the popup at once; also the end of the slide out, called by name.
  void moveToStratPoint();
  // A cell's pick; a cell whose element is no item picks nothing (null).
  void onGridItemSelected(const std::shared_ptr<BaseItem>& selectedItem);
  void setScrollViewItems(const CatalogueList& itemsList);

  // For buttons in a layout: opens the popup with a catalogue list by its category name,
  // "Hat", "Glasses", "BeardStyle", "Character" or "Sticker", or with the six characters to
  // play with, "Characters".
  void showCatalogue(std::string category);

  bool isParked() const;
  // The item a cell of the grid shows now; null for none.
  std::shared_ptr<BaseItem> itemOf(const engine::GameObject& cell) const;

  static void describe(engine::Describe<GridPopup>& d);

 protected:
  void start() override;

 private:
  engine::Transform* rectTransform = nullptr;
  engine::Vec3 startPosition;
  bool started_ = false;
  std::vector<std::shared_ptr<BaseItem>> shown_;  // by cell
};

}  // namespace game
