/*
 * Runs a popup of picture cells from the opening slide to the pick and back to its parking place.
 * showCatalogue() turns a category name into a list, showGridView() accepts it only while parked,
 * and showPage() binds the cells to the current page. A pick goes to onGridItemSelected(), which
 * updates the worn pictures and the stored outfit and then calls hideGridView(). When that slide
 * ends, moveToStratPoint() restores the exact starting position, which lets the popup open again.
 * Until start() has recorded that position, the popup does not count as parked.
 */
#include "game/dressup/GridPopup.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/dressup/CharacterLook.h"
#include "game/dressup/DataProvider.h"
#include "game/dressup/Outfit.h"
#include "game/dressup/WornOutfit.h"

namespace game {

// hideGridView() passes "MoveToStratPoint" to its tween as text, so renaming that operation here
// alone would leave the popup unable to park after a slide.
void GridPopup::describe(engine::Describe<GridPopup>& d) {
  d.field("scrollView", &GridPopup::scrollView);
  d.field("hat", &GridPopup::hat);
  d.field("glasses", &GridPopup::glasses);
  d.field("beardStyle", &GridPopup::beardStyle);
  d.field("hiddenX", &GridPopup::hiddenX);
  d.field("previousPage", &GridPopup::previousPage);
  d.field("nextPage", &GridPopup::nextPage);
  d.field("closeButton", &GridPopup::closeButton);
  d.field("panels", &GridPopup::panels);
  d.operation("HideGridView", &GridPopup::hideGridView);
  d.operation("NextPage", &GridPopup::showNextPage);
  d.operation("PreviousPage", &GridPopup::showPreviousPage);
  d.operation("MoveToStratPoint", &GridPopup::moveToStratPoint);
  d.operation("ShowCatalogue", &GridPopup::showCatalogue);
}

void GridPopup::start() {
  rectTransform = &transform();
  startPosition = rectTransform->localPosition();
  started_ = true;
  layoutSize_ = transform().size();
  if (closeButton) closePosition_ = closeButton->transform().localPosition();
  if (!scrollView || scrollView->childCount() == 0) return;
  gridPosition_ = scrollView->transform().localPosition();
  // The cells of the first row share its height; the next row's first cell gives the step.
  const size_t cells = scrollView->childCount();
  const float firstY = scrollView->child(0)->transform().localPosition().y;
  size_t columns = 1;
  while (columns < cells && scrollView->child(columns)->transform().localPosition().y == firstY) ++columns;
  columns_ = int(columns);
  // Rounded up, so a part-filled last row counts: 7 cells in rows of 3 give (7 + 2) / 3 = 3 rows.
  layoutRows_ = int((cells + columns - 1) / columns);
  rowStep_ = columns < cells ? firstY - scrollView->child(columns)->transform().localPosition().y : 0;
}

void GridPopup::update() {
  // Only while it is the popup on top does it see the back key (the world hides it otherwise).
  if (open_ && world().topModal() == &gameObject() && world().input().keyDown(engine::Key::Back))
    hideGridView();
}

bool GridPopup::isParked() const { return started_ && rectTransform->localPosition() == startPosition; }

void GridPopup::showGridView(const CatalogueList& itemsList) {
  if (!isParked()) return;  // out, or still sliding
  setScrollViewItems(itemsList);
  // Into the middle across, at the height it is parked at: clear of the banner's band below.
  engine::tween::moveTo(gameObject(), {{"x", 0.0f}, {"time", SLIDE_TIME}, {"easetype", "easeInOutQuad"}});
  // Nothing under it takes a press, and the back key is its own, until it slides out.
  open_ = true;
  world().setModal(gameObject(), true, this);
}

void GridPopup::setScrollViewItems(const CatalogueList& itemsList) {
  items_ = itemsList;
  page_ = 0;
  if (scrollView) {
    const size_t cells = std::max<size_t>(scrollView->childCount(), 1);
    const size_t filled = std::min(items_.size(), cells);
    // The row count comes from the first page and holds for the later ones, so the panel keeps its
    // size while pages turn: 9 items in 6 cells of 3 columns fill 2 rows, and the second page
    // keeps both though it has 3 items.
    fitRows(int((filled + size_t(columns_) - 1) / size_t(columns_)));
  }
  showPage();
}

// Never below 1, so an empty list still has a page 0 and shows no arrows; 14 items in 6 cells give
// (14 + 5) / 6 = 3 pages.
int GridPopup::pageCount() const {
  const size_t cells = scrollView ? scrollView->childCount() : 0;
  if (cells == 0 || items_.empty()) return 1;
  return int((items_.size() + cells - 1) / cells);
}

void GridPopup::showNextPage() {
  if (page_ + 1 >= pageCount()) return;
  ++page_;
  showPage();
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
}

void GridPopup::showPreviousPage() {
  if (page_ == 0) return;
  --page_;
  showPage();
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
}

void GridPopup::fitRows(int rows) {
  // rowStep_ is above 0 only once start() has found a scrollView with a second row, so scrollView
  // is used below without a check. An empty list asks for 0 rows and leaves the panel as it was.
  if (!started_ || rowStep_ <= 0 || rows < 1 || rows > layoutRows_) return;
  // The panel loses the rows the list leaves empty; the cells and the cross keep their place
  // under its top edge.
  const float fewer = float(layoutRows_ - rows) * rowStep_;
  // Worked out from the layout's own values, not the current ones, so repeated calls do not add up
  // and a full list restores the original. With 3 rows laid out 2 apart, a list of 2 rows makes
  // the panel 2 shorter; it shrinks about its centre, so the grid and the cross move down by 1.
  transform().setSize({layoutSize_.x, layoutSize_.y - fewer});
  if (engine::Image* panel = gameObject().getComponent<engine::Image>();
      panel && size_t(rows) <= panels.size() && panels[size_t(rows) - 1])
    panel->sprite = panels[size_t(rows) - 1];
  scrollView->transform().setLocalPosition(gridPosition_ - engine::Vec3{0, fewer / 2, 0});
  if (closeButton) closeButton->transform().setLocalPosition(closePosition_ - engine::Vec3{0, fewer / 2, 0});
}

void GridPopup::showPage() {
  if (!scrollView) {
    engine::Log::error("GridPopup of \"" + gameObject().path() + "\": no scrollView set");
    return;
  }
  engine::Resources& resources = world().resources();
  const size_t cells = scrollView->childCount();
  const size_t first = size_t(page_) * cells;
  shown_.assign(cells, nullptr);
  for (size_t i = 0; i < cells; ++i) {
    engine::GameObject& cell = *scrollView->child(i);
    if (first + i >= items_.size()) {
      cell.setActive(false);
      continue;
    }
    // A colour number or bead name yields a null item: its cell stays active without a picture,
    // and pressing it just cheers and closes.
    const auto* entry = std::get_if<std::shared_ptr<BaseItem>>(&items_[first + i]);
    std::shared_ptr<BaseItem> item = entry ? *entry : nullptr;
    shown_[i] = item;
    cell.setActive(true);
    if (auto* button = cell.getComponent<engine::Button>()) {
      // Cells are reused from page to page, so the old listener has to go first, or one press
      // would also pick the item shown before.
      button->onClick.removeAllListeners();
      // The listener holds a reference that can come back null, not a bare pointer, so a press
      // after the popup is gone does nothing.
      engine::Ref<GridPopup> self = refAs<GridPopup>();
      button->onClick.addListener([self, item] {
        if (GridPopup* popup = self.get()) popup->onGridItemSelected(item);
      });
    }
    engine::GameObject* pictureObject = cell.findChild("Image");
    engine::Image* picture = pictureObject ? pictureObject->getComponent<engine::Image>() : nullptr;
    // A missing picture leaves the cell empty.
    if (picture) picture->sprite = item ? resources.sprite(item->getGridImagePath()) : nullptr;
  }
  if (previousPage) previousPage->setActive(page_ > 0);
  if (nextPage) nextPage->setActive(page_ + 1 < pageCount());
}

// A sticker, named plainly "Character", matches no branch, since characterNumber() returns 0 for
// it: nothing is worn or stored, and the popup still cheers and closes.
void GridPopup::onGridItemSelected(const std::shared_ptr<BaseItem>& selectedItem) {
  if (selectedItem) {
    engine::Image* wearer = nullptr;
    int* worn = nullptr;
    // The whole outfit is loaded because store() writes all four numbers; changing one field keeps
    // the other three.
    Outfit outfit = Outfit::load(world());
    const std::string& name = selectedItem->name;
    if (name == "Hat") {
      engine::Log::info(selectedItem->getInGameImageName());
      wearer = hat;
      worn = &outfit.hat;
    } else if (name == "Glasses") {
      wearer = glasses;
      worn = &outfit.glasses;
    } else if (name == "BeardStyle") {
      wearer = beardStyle;
      worn = &outfit.beardStyle;
    } else if (const int character = Outfit::characterNumber(name)) {
      // The child plays with this character from now on, on every screen.
      outfit.character = character;
      outfit.store(world());
      CharacterLook::showEverywhere(world(), character);
      WornOutfit::placeEverywhere(world(), character);
      // a worn beard in her own colours
      if (beardStyle && beardStyle->sprite && outfit.beardStyle > 0)
        if (const engine::Sprite* own = world().resources().sprite(
                WornOutfit::characterBeard(world(), character, Outfit::beardPicture(outfit.beardStyle))))
          beardStyle->sprite = own;
    }
    if (wearer) {
      const std::string path =
          wearer == beardStyle
              ? WornOutfit::characterBeard(world(), outfit.character, selectedItem->getInGameImageName())
              : selectedItem->getInGameImageName();
      const engine::Sprite* picture = world().resources().sprite(path);
      // The item worn already comes off again: a second pick undoes the first.
      const bool takeOff = wearer->gameObject().activeSelf() && picture && wearer->sprite == picture;
      // Taking off also hides the wearer, so the next pick of the same item fails the activeSelf()
      // test and puts it on again.
      wearer->sprite = takeOff ? nullptr : picture;
      wearer->gameObject().setActive(!takeOff);
      if (worn) {
        int number = 0;
        const std::string& image = selectedItem->imageName;
        // The number is the run of digits that ends the picture name: in "hat_3" the last
        // non-digit is at index 3, so the text from index 4 gives 3. Taking off, a picture that is
        // not there, or a name without closing digits stores 0 for none.
        const size_t digits = image.find_last_not_of("0123456789");
        if (!takeOff && picture && digits != std::string::npos && digits + 1 < image.size())
          number = std::stoi(image.substr(digits + 1));
        *worn = number;
        outfit.store(world());
      }
    }
  }
  if (SoundManager* sound = world().service<SoundManager>()) sound->play(SoundManager::CHEER);
  hideGridView();
}

std::shared_ptr<BaseItem> GridPopup::itemOf(const engine::GameObject& cell) const {
  if (!scrollView) return nullptr;
  for (size_t i = 0; i < scrollView->childCount() && i < shown_.size(); ++i)
    if (scrollView->child(i) == &cell) return shown_[i];
  return nullptr;
}

void GridPopup::hideGridView() {
  // Cleared as the slide begins, so update() ignores the back key from here on; isParked() stays
  // false until the slide ends, so the popup cannot reopen halfway.
  open_ = false;
  world().setModal(gameObject(), false);
  engine::tween::moveTo(gameObject(), {{"x", hiddenX},
                                       {"time", SLIDE_TIME},
                                       {"easetype", "easeInOutQuad"},
                                       {"oncompletetarget", &gameObject()},
                                       {"oncomplete", "MoveToStratPoint"}});
}

void GridPopup::moveToStratPoint() {
  if (rectTransform) rectTransform->setLocalPosition(startPosition);
  // The arrows reach past the panel's sides: parked, they would peek in at the view's edge.
  if (previousPage) previousPage->setActive(false);
  if (nextPage) nextPage->setActive(false);
}

// "Character" and "Characters" differ: the first lists the catalogue's three, the second the six
// to play with. An unknown name is logged and leaves the popup as it was.
void GridPopup::showCatalogue(std::string category) {
  ItemList list;
  if (category == "Hat")
    list = DataProvider::getHatsDataList();
  else if (category == "Glasses")
    list = DataProvider::getGlassesDataList();
  else if (category == "BeardStyle")
    list = DataProvider::getBeardStylesDataList();
  else if (category == "Character")
    list = DataProvider::getCharactersDataList();
  else if (category == "Sticker")
    list = DataProvider::getStickersDataList();
  else if (category == "Characters")
    list = Outfit::characters();
  else {
    engine::Log::error("GridPopup: no catalogue \"" + category + "\"");
    return;
  }
  showGridView(toCatalogueList(list));
}

}  // namespace game
