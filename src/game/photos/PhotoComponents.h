#pragma once

namespace game {

// The photo keepsake's components: the camera and the album.
void registerPhotoComponents();

}  // namespace game
