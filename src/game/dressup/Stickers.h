#pragma once
// Stickers on the character screen's picture. A drag that starts on a grid cell showing a
// sticker slides the wardrobe out and carries a copy of the sticker under the finger; where the
// finger lets go it stays, on the board (a part of the scene drawn over the character and under
// the buttons, so that photos show it), until the screen is left.

#include "engine/scene/Component.h"
#include "engine/ui/PointerDispatch.h"

#include <string>

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

// The layer the stickers are put on.
class StickerBoard : public engine::Component {
 public:
  static constexpr int MOST_STICKERS = 40;    // then the oldest goes
  static constexpr float STICKER_SIZE = 150;  // reference pixels

  // A new sticker showing `picture` (a resource path), or null without the picture.
  engine::GameObject* add(const std::string& picture);
  int stickerCount() const;

  static void describe(engine::Describe<StickerBoard>& d);
};

// On a grid cell of the wardrobe.
class StickerDrag : public engine::Component,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
 public:
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

  static void describe(engine::Describe<StickerDrag>& d);

 private:
  void follow();
  engine::Ref<engine::GameObject> carried_;
};

}  // namespace game
