#include "game/dressup/GridPopup.h"

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/dressup/DataProvider.h"

namespace game {

void GridPopup::describe(engine::Describe<GridPopup>& d) {
  d.field("scrollView", &GridPopup::scrollView);
  d.field("hat", &GridPopup::hat);
  d.field("glasses", &GridPopup::glasses);
  d.field("beardStyle", &GridPopup::beardStyle);
  d.field("hiddenX", &GridPopup::hiddenX);
  d.operation("HideGridView", &GridPopup::HideGridView);
  d.operation("MoveToStratPoint", &GridPopup::MoveToStratPoint);
  d.operation("ShowCatalogue", &GridPopup::ShowCatalogue);
}

void GridPopup::start() {
  rectTransform = &transform();
  startPosition = rectTransform->localPosition();
  started_ = true;
}

bool GridPopup::isParked() const { return started_ && rectTransform->localPosition() == startPosition; }

void GridPopup::ShowGridView(const CatalogueList& itemsList) {
  if (!isParked()) return;  // out, or still sliding
  SetScrollViewItems(itemsList);
  // Into the middle across, at the height it is parked at: clear of the banner's band below.
  engine::tween::moveTo(gameObject(), {{"x", 0.0f},
                                       {"time", SLIDE_TIME},
                                       {"easetype", "easeInOutQuad"}});
}

void GridPopup::SetScrollViewItems(const CatalogueList& itemsList) {
  if (!scrollView) {
    engine::Log::error("GridPopup of \"" + gameObject().path() + "\": no scrollView set");
    return;
  }
  engine::Resources& resources = world().resources();
  for (size_t i = 0; i < scrollView->childCount(); ++i) {
    engine::GameObject& cell = *scrollView->child(i);
    if (i >= itemsList.size()) {
      cell.setActive(false);
      continue;
    }
    const auto* entry = std::get_if<std::shared_ptr<BaseItem>>(&itemsList[i]);
    std::shared_ptr<BaseItem> item = entry ? *entry : nullptr;
    cell.setActive(true);
    if (auto* button = cell.getComponent<engine::Button>()) {
      button->onClick.removeAllListeners();
      engine::Ref<GridPopup> self = refAs<GridPopup>();
      button->onClick.addListener([self, item] {
        if (GridPopup* popup = self.get()) popup->OnGridItemSelected(item);
      });
    }
    engine::GameObject* pictureObject = cell.findChild("Image");
    engine::Image* picture = pictureObject ? pictureObject->getComponent<engine::Image>() : nullptr;
    // A missing picture leaves the cell empty.
    if (picture) picture->sprite = item ? resources.sprite(item->getGridImagePath()) : nullptr;
  }
}

void GridPopup::OnGridItemSelected(const std::shared_ptr<BaseItem>& selectedItem) {
  if (selectedItem) {
    engine::Image* wearer = nullptr;
    const std::string& name = selectedItem->name;
    if (name == "Hat") {
      engine::Log::info(selectedItem->getInGameImageName());
      wearer = hat;
    } else if (name == "Glasses") {
      wearer = glasses;
    } else if (name == "BeardStyle") {
      wearer = beardStyle;
    }
    if (wearer) {
      wearer->sprite = world().resources().sprite(selectedItem->getInGameImageName());
      wearer->gameObject().setActive(true);
    }
  }
  if (SoundManager* sound = SoundManager::instance()) sound->PlayRandomCheerVoice();
  HideGridView();
}

void GridPopup::HideGridView() {
  engine::tween::moveTo(gameObject(), {{"x", hiddenX},
                                       {"time", SLIDE_TIME},
                                       {"easetype", "easeInOutQuad"},
                                       {"oncompletetarget", &gameObject()},
                                       {"oncomplete", "MoveToStratPoint"}});
}

void GridPopup::MoveToStratPoint() {
  if (rectTransform) rectTransform->setLocalPosition(startPosition);
}

void GridPopup::ShowCatalogue(std::string category) {
  ItemList list;
  if (category == "Hat") list = DataProvider::GetHatsDataList();
  else if (category == "Glasses") list = DataProvider::GetGlassesDataList();
  else if (category == "BeardStyle") list = DataProvider::GetBeardStylesDataList();
  else if (category == "Character") list = DataProvider::GetCharactersDataList();
  else if (category == "Sticker") list = DataProvider::GetStickersDataList();
  else {
    engine::Log::error("GridPopup: no catalogue \"" + category + "\"");
    return;
  }
  ShowGridView(toCatalogueList(list));
}

}  // namespace game
