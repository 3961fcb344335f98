#include "game/photos/PhotoAlbumView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/photos/PhotoAlbum.h"

namespace game {

void PhotoAlbumView::describe(engine::Describe<PhotoAlbumView>& d) {
  d.field("grid", &PhotoAlbumView::grid);
  d.operation("OpenAlbum", &PhotoAlbumView::OpenAlbum);
  d.operation("CloseAlbum", &PhotoAlbumView::CloseAlbum);
}

void PhotoAlbumView::OpenAlbum() {
  if (!grid) {
    engine::Log::error(gameObject().path() + ": PhotoAlbumView: no grid set");
    return;
  }
  const auto& photos = PhotoAlbum::photos();
  const size_t cells = grid->childCount();
  const size_t first = photos.size() > cells ? photos.size() - cells : 0;
  engine::Resources& resources = world().resources();
  for (size_t i = 0; i < cells; ++i) {
    engine::GameObject& cell = *grid->child(i);
    const size_t n = first + i;
    cell.setActive(n < photos.size());
    if (n >= photos.size()) continue;
    engine::GameObject* pictureObject = cell.findChild("Image");
    if (auto* picture = pictureObject ? pictureObject->getComponent<engine::Image>() : nullptr)
      picture->sprite = resources.registerPicture(photos[n].spritePath, photos[n].file);
  }
  if (SoundManager* sound = SoundManager::instance()) sound->PlayButtonClickSound();
  engine::GameObject& popup = gameObject();
  popup.setActive(true);
  popup.transform().setPosition({0, 0, 0});
  popup.transform().setLocalScale({0.6f, 0.6f, 1});
  engine::tween::scaleTo(popup, {{"scale", engine::Vec3{1, 1, 1}}, {"time", OPEN_TIME}, {"easetype", "easeOutBack"}});
}

void PhotoAlbumView::CloseAlbum() {
  engine::tween::stop(gameObject());
  gameObject().setActive(false);
}

}  // namespace game
