#pragma once
// The child's photo camera: a press on its button saves a picture of the scene (the character,
// what she wears and the room; no button, panel, tray or advert: see PhotoScene) through the engine's capture
// service into the screenshot folder, then the screen flashes white, the shutter clicks, and the photo
// shrinks into the album button. The buttons show only while `showWith` (a path from the screen's root
// object, "Next Button") is shown, so on a treatment screen they come with Next at the end; a screen without
// that object (the character screen) shows them all the time.

#include <string>

#include "engine/scene/Component.h"
#include "game/photos/PhotoScene.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class PhotoCamera : public engine::Component {
 public:
  static constexpr float FLASH_TIME = 0.35f;  // seconds of the white flash fading out
  static constexpr float FLIGHT_TIME = 0.7f;  // seconds of the thumbnail's flight
  static constexpr float THUMBNAIL_START_SCALE = 0.6f;
  static constexpr float THUMBNAIL_END_SCALE = 0.08f;

  // Layout data.
  engine::GameObject* buttons = nullptr;  // the camera and album buttons, left out of a photo
  engine::Image* flash = nullptr;         // white, covering the whole view
  engine::Image* thumbnail = nullptr;     // the photo's picture in flight, screen-sized
  engine::GameObject* albumButton = nullptr;
  std::string showWith;  // empty, or no such object on the screen: always shown

  void takePhoto();
  // The end of the thumbnail's flight, called by name.
  void thumbnailLanded();

  bool busy() const { return requestTime_ >= 0 || flashLeft_ > 0; }

  static void describe(engine::Describe<PhotoCamera>& d);

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void showPhoto();
  engine::GameObject* shownWith_ = nullptr;
  PhotoScene scene_;
  double requestTime_ = -1;  // time of the frame the photo is read from; -1: none pending
  float flashLeft_ = 0;
  std::string lastSprite_, lastFile_;
};

}  // namespace game
