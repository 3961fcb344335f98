#pragma once
// engine/ui: the canvas, images, texts, buttons, input polling and pointer dispatch.
//
// UI components: the canvas that lays children out in reference pixels, images, texts and
// buttons.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventList.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {

template <class T>
class Describe;
struct Sprite;
class Camera;
struct CameraView;

// Maps canvas units (reference pixels: 1280 x 720 to the safe area) to world units.
class Canvas : public Component {
 public:
  static constexpr float REFERENCE_HEIGHT = 720.0f;
  static constexpr float REFERENCE_WIDTH = 1280.0f;
  Camera* renderCamera = nullptr;

  static float worldUnitsPerPixel();  // 10 world units over 720 pixels
  // Screen pixels per reference pixel in a view (the same across and down).
  static float screenScale(const CameraView& view);
  // The whole view in reference pixels: 1280 x 720 at 16:9, wider or taller at other shapes.
  static Vec2 viewSize(const CameraView& view);
  static void describe(Describe<Canvas>& d);

 protected:
  void awake() override;
};

// Whether a world point lies inside an object's rectangle (its transform's size about its centre).
bool rectContains(const GameObject& object, Vec2 worldPoint);

class Image : public Component {
 public:
  const Sprite* sprite = nullptr;
  const Sprite* overrideSprite = nullptr;
  Color color;
  float fillAmount = 1;  // drawn as a horizontal fill from the left
  bool raycastTarget = true;

  const Sprite* activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // The active sprite's size in reference pixels; (0, 0) without a sprite.
  Vec2 naturalSize() const;
  // Sizes the object's rectangle to the natural size of the active sprite.
  void setNativeSize();
  float pressTint() const { return pressTint_; }
  void setPressTint(float tint) { pressTint_ = tint; }

  static void describe(Describe<Image>& d);

 private:
  float pressTint_ = 1;  // drawing only: the game's colours stay as they set them
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  // A key of the string tables: when set, the text in the game's language replaces `text` as
  // the object wakes.
  std::string key;
  float fontSize = 48;  // reference pixels
  Color color{0.357f, 0.227f, 0.369f, 1};
  TextAlign align = TextAlign::Center;
  bool raycastTarget = false;

  static void describe(Describe<Text>& d);

 protected:
  void awake() override;
};

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
 public:
  EventList onClick;
  bool interactable = true;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

  static void describe(Describe<Button>& d);
};

}  // namespace engine
