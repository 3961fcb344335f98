#pragma once
// Stickers on the character screen's picture. A drag that starts on a grid cell showing a
// sticker slides the wardrobe out and carries a copy of the sticker under the finger; where the
// finger lets go it stays, on the board (a part of the scene drawn over the character and under
// the buttons, so that photos show it), for the rest of the run.

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class World;
}  // namespace engine

namespace game {

// The stickers placed in this run (the world's service): a rebuilt character screen (the back
// key, a return from the treatments) shows them again where they were let go.
struct PlacedStickers {
  struct Sticker {
    std::string picture;         // resource path
    engine::Vec3 localPosition;  // on the board
  };
  std::vector<Sticker> stickers;  // oldest first

  // The world's record, made empty on first use.
  static PlacedStickers& of(engine::World& world);
};

// The layer the stickers are put on.
class StickerBoard : public engine::Component {
 public:
  static constexpr int MOST_STICKERS = 40;    // then the oldest goes
  static constexpr float STICKER_SIZE = 150;  // reference pixels

  // A new sticker showing `picture` (a resource path), or null without the picture.
  engine::GameObject* add(const std::string& picture);
  int stickerCount() const;
  // Records the stickers on the board as they are now (after one is let go).
  void keep();

  static void describe(engine::Describe<StickerBoard>& d);

 protected:
  // Puts back the stickers placed earlier in the run.
  void start() override;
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
