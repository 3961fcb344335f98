/*
 * Lets a sticker be dragged out of the popup's grid onto a board, and puts the placed ones back
 * when a board starts. StickerDrag asks the popup which item its cell shows, has the board make a
 * sticker object, and moves that object with the pointer until the drag ends. The board then
 * writes its stickers to PlacedStickers, a record held by the world and not by the board, from
 * which start() makes them anew.
 */
#include "game/dressup/Stickers.h"

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/dressup/DataProvider.h"
#include "game/dressup/GridPopup.h"

namespace game {

PlacedStickers& PlacedStickers::of(engine::World& world) {
  if (PlacedStickers* kept = world.service<PlacedStickers>()) return *kept;
  return world.provide(std::make_shared<PlacedStickers>());
}

void StickerBoard::describe(engine::Describe<StickerBoard>&) {}

void StickerBoard::start() {
  // A copy: add() may not change the record it is read from.
  const std::vector<PlacedStickers::Sticker> placed = PlacedStickers::of(world()).stickers;
  for (const PlacedStickers::Sticker& s : placed)
    if (engine::GameObject* sticker = add(s.picture)) sticker->transform().setLocalPosition(s.localPosition);
}

// Rebuilds the whole record from the children, in their order, so stickers that were replaced drop
// out of it. Positions are local to the board, as start() sets them.
void StickerBoard::keep() {
  std::vector<PlacedStickers::Sticker> placed;
  for (engine::GameObject* c : gameObject().children()) {
    if (c->destroyRequested()) continue;
    const engine::Image* image = c->getComponent<engine::Image>();
    if (image && image->sprite) placed.push_back({image->sprite->path, c->transform().localPosition()});
  }
  PlacedStickers::of(world()).stickers = std::move(placed);
}

engine::GameObject* StickerBoard::add(const std::string& picture) {
  const engine::Sprite* sprite = world().resources().sprite(picture);
  // Checked before room is made, so a missing picture costs no older sticker its place.
  if (!sprite) return nullptr;
  while (stickerCount() >= MOST_STICKERS) world().destroy(*gameObject().child(0));
  engine::GameObject& sticker = world().createObject("Sticker", &gameObject());
  sticker.transform().setSize({STICKER_SIZE, STICKER_SIZE});
  auto& image = sticker.addComponent<engine::Image>();
  image.sprite = sprite;
  // The sticker takes no presses, so what lies under it can still be reached.
  image.raycastTarget = false;
  return &sticker;
}

int StickerBoard::stickerCount() const {
  int n = 0;
  for (engine::GameObject* c : gameObject().children())
    if (!c->destroyRequested()) ++n;
  return n;
}

void StickerDrag::describe(engine::Describe<StickerDrag>&) {}

void StickerDrag::onBeginDrag(const engine::PointerEvent&) {
  GridPopup* popup = gameObject().getComponentInParent<GridPopup>();
  std::shared_ptr<BaseItem> item = popup ? popup->itemOf(gameObject()) : nullptr;
  StickerBoard* board = world().findFirst<StickerBoard>();
  if (!item || !board || !DataProvider::isSticker(*item)) return;  // only stickers come off the grid
  engine::GameObject* sticker = board->add(item->getInGameImageName());
  if (!sticker) return;
  carried_ = sticker->ref();
  // Puts the new sticker under the pointer at once, without waiting for the next drag event.
  follow();
  popup->hideGridView();  // out of the way of the picture
}

void StickerDrag::onDrag(const engine::PointerEvent&) { follow(); }

void StickerDrag::onEndDrag(const engine::PointerEvent&) {
  // Empty when the drag picked up no sticker: then there is nothing to record and no cheer.
  if (!carried_.get()) return;
  follow();
  engine::GameObject* board = carried_.get()->parent();
  carried_.reset();  // it stays where it was let go, for the run
  if (StickerBoard* kept = board ? board->getComponent<StickerBoard>() : nullptr) kept->keep();
  if (SoundManager* sound = world().service<SoundManager>()) sound->play(SoundManager::CHEER);
}

void StickerDrag::follow() {
  engine::GameObject* sticker = carried_.get();
  if (!sticker) return;
  const engine::Vec2 pointer = world().input().pointerPosition();
  engine::Vec3 at = world().mainCameraView().screenToWorld({pointer.x, pointer.y, 0});
  // Keeps the sticker's own depth; the converted point supplies just x and y.
  at.z = sticker->transform().position().z;
  sticker->transform().setPosition(at);
}

}  // namespace game
