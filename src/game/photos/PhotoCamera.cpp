#include "game/photos/PhotoCamera.h"

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"
#include "game/photos/PhotoAlbum.h"

namespace game {

void PhotoCamera::describe(engine::Describe<PhotoCamera>& d) {
  d.field("buttons", &PhotoCamera::buttons);
  d.field("flash", &PhotoCamera::flash);
  d.field("thumbnail", &PhotoCamera::thumbnail);
  d.field("albumButton", &PhotoCamera::albumButton);
  d.field("showWith", &PhotoCamera::showWith);
  d.operation("TakePhoto", &PhotoCamera::takePhoto);
  d.operation("ThumbnailLanded", &PhotoCamera::thumbnailLanded);
}

void PhotoCamera::start() {
  if (showWith.empty()) return;
  engine::GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  shownWith_ = root->find(showWith);  // a screen without it (the character screen) always shows them
  // At once, not at the first update: the screen's first frame never flashes the buttons.
  if (shownWith_ && buttons) buttons->setActive(shownWith_->activeInHierarchy());
}

void PhotoCamera::takePhoto() {
  if (busy()) return;  // one photo at a time: the flash of the last one is still on
  engine::ScreenCapture* capture = world().services().capture;
  if (!capture) {
    engine::Log::warning("photo: no screen capture on this platform");
    return;
  }
  const PhotoAlbum::Photo& photo = PhotoAlbum::add(BuildSettings::of(world()).screenshotFolder);
  std::error_code ec;
  std::filesystem::create_directories(photo.file.parent_path(), ec);
  if (ec)
    engine::Log::warning("photo folder " + photo.file.parent_path().string() +
                         " cannot be made: " + ec.message());
  // The picture is read from this frame once it is drawn: only the scene is drawn in it.
  if (buttons) buttons->setActive(false);
  scene_.hide(world());
  capture->capture(photo.file, 1);
  requestTime_ = world().time();
  lastSprite_ = photo.spritePath;
  lastFile_ = photo.file.string();
  engine::Log::info("photo " + lastFile_);
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("cameraShutter");
}

void PhotoCamera::update() {
  // Strictly later than the request: in the same frame the times are equal, and restoring then
  // would put the buttons into the picture.
  if (requestTime_ >= 0 && world().time() > requestTime_) showPhoto();
  if (flashLeft_ > 0) {
    // Clamped to exactly 0, which the test below relies on to switch the flash off once its alpha
    // has run from 1 down to 0.
    flashLeft_ = std::max(0.0f, flashLeft_ - world().deltaTime());
    if (flash) {
      flash->color = engine::Color(1, 1, 1, flashLeft_ / FLASH_TIME);
      if (flashLeft_ == 0) flash->gameObject().setActive(false);
    }
  }
  // Skipped while a capture is pending, or the buttons would come back into the picture being
  // taken.
  if (shownWith_ && buttons && requestTime_ < 0) {
    const bool show = shownWith_->activeInHierarchy();
    if (buttons->activeSelf() != show) buttons->setActive(show);
  }
}

void PhotoCamera::showPhoto() {
  requestTime_ = -1;
  scene_.restore();
  if (buttons) buttons->setActive(!shownWith_ || shownWith_->activeInHierarchy());
  flashLeft_ = FLASH_TIME;
  if (flash) {
    flash->gameObject().setActive(true);
    flash->transform().setPosition({0, 0, 0});  // the view's centre, wherever the buttons sit
    flash->color = engine::Color(1, 1, 1, 1);
  }
  if (!thumbnail) return;
  // A photo that could not be saved (a full disk) does not fly into the album.
  if (engine::ScreenCapture* capture = world().services().capture;
      capture && capture->state(lastFile_) == engine::ScreenCapture::State::Failed)
    return;
  engine::GameObject& flying = thumbnail->gameObject();
  thumbnail->sprite = world().resources().registerPicture(lastSprite_, lastFile_);
  // The photo has the view's shape (wider than 16:9 on most phones): the thumbnail keeps it.
  if (const engine::Vec2 view = world().mainCameraView().worldSize(); view.x > 0 && view.y > 0) {
    const float height = flying.transform().size().y;
    flying.transform().setSize({height * view.x / view.y, height});
  }
  engine::tween::stop(flying);
  flying.setActive(true);
  flying.transform().setPosition({0, 0, 0});
  flying.transform().setLocalScale({THUMBNAIL_START_SCALE, THUMBNAIL_START_SCALE, 1});
  if (!albumButton) return;
  engine::tween::moveTo(flying, {{"position", albumButton->transform().position()},
                                 {"time", FLIGHT_TIME},
                                 {"easetype", "easeInOutQuad"}});
  engine::tween::scaleTo(flying, {{"scale", engine::Vec3{THUMBNAIL_END_SCALE, THUMBNAIL_END_SCALE, 1}},
                                  {"time", FLIGHT_TIME},
                                  {"easetype", "easeInQuad"},
                                  {"oncompletetarget", &gameObject()},
                                  {"oncomplete", "ThumbnailLanded"}});
}

// The screen can close between the request and showPhoto; what scene_ hid is brought back here.
void PhotoCamera::onDestroy() { scene_.restore(); }

void PhotoCamera::thumbnailLanded() {
  if (thumbnail) thumbnail->gameObject().setActive(false);
  if (albumButton) {
    // A little bounce: the album took the photo in.
    albumButton->transform().setLocalScale({1.25f, 1.25f, 1});
    engine::tween::scaleTo(*albumButton,
                           {{"scale", engine::Vec3{1, 1, 1}}, {"time", 0.3f}, {"easetype", "easeOutQuad"}});
  }
}

}  // namespace game
