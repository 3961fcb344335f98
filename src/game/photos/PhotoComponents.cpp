/*
 * Adds the camera, the album view and the photo mark to the global registry, each under its own
 * class name as a string.
 */
#include "game/photos/PhotoComponents.h"

#include "engine/scene/Registry.h"
#include "game/photos/PhotoAlbumView.h"
#include "game/photos/PhotoCamera.h"
#include "game/photos/PhotoScene.h"

namespace game {

void registerPhotoComponents() {
  engine::Registry::global().add<PhotoCamera>("PhotoCamera");
  engine::Registry::global().add<PhotoAlbumView>("PhotoAlbumView");
  engine::Registry::global().add<LeftOutOfPhotos>("LeftOutOfPhotos");
}

}  // namespace game
