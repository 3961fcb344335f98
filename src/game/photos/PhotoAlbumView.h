#pragma once
// The album: a popup with the run's photos as a grid of big picture cells, the newest last.
// With more photos than cells it shows the newest ones. Opened by the album button, closed by
// its cross; it opens over the middle of the view wherever the album button sits.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

class PhotoAlbumView : public engine::Component {
 public:
  static constexpr float OPEN_TIME = 0.3f;

  // Layout data: the grid's children, in order, are the cells, each with a child "Image".
  engine::GameObject* grid = nullptr;

  void OpenAlbum();
  void CloseAlbum();

  static void describe(engine::Describe<PhotoAlbumView>& d);
};

}  // namespace game
