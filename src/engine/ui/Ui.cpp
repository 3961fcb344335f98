/*
 * Ties together the three measures of the UI: screen pixels, world units and reference pixels.
 * CameraView converts between screen and world, Canvas scales its children so that they can be
 * laid out in reference pixels, and rectContains takes a world point back into an object's own
 * units for hit tests. The describe functions name the fields that layouts can set.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

template <>
struct EnumNames<TextAlign> {
  // The numbers must stay in step with the order of TextAlign.
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, int> values[] = {{"left", 0}, {"center", 1}, {"right", 2}};
};

float Canvas::worldUnitsPerPixel() { return 10.0f / REFERENCE_HEIGHT; }

// For example, 108 screen pixels per unit times 10/720 gives 1.5 screen pixels per reference
// pixel.
float Canvas::screenScale(const CameraView& view) { return view.pixelsPerUnit() * worldUnitsPerPixel(); }

Vec2 Canvas::viewSize(const CameraView& view) { return view.worldSize() * (1.0f / worldUnitsPerPixel()); }

void Canvas::awake() {
  const float s = worldUnitsPerPixel();
  transform().setLocalScale({s, s, s});
}

void Canvas::describe(Describe<Canvas>& d) { d.field("renderCamera", &Canvas::renderCamera); }

bool rectContains(const GameObject& object, Vec2 p) {
  // Solve in the xy plane so that a picture turned about y (mirrored) still hits.
  const Mat4 m = object.transform().localToWorld();
  // The matrix is indexed column first; the lines below invert its 2 x 2 part. Mirrored, with a =
  // -1 and d = 1, a point 3 to the right gives lx = -3, which the symmetric test accepts as
  // readily as 3.
  const float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], d = m.m[1][1];
  const float det = a * d - b * c;
  // An object seen edge on or scaled to nothing has no inverse and is never hit.
  if (std::fabs(det) < 1e-12f) return false;
  const float px = p.x - m.t.x, py = p.y - m.t.y;
  const float lx = (d * px - b * py) / det;
  const float ly = (-c * px + a * py) / det;
  const Vec2 half = object.transform().size() * 0.5f;
  return std::fabs(lx) <= half.x && std::fabs(ly) <= half.y;
}

Vec2 Image::naturalSize() const {
  const Sprite* s = activeSprite();
  return s ? Vec2{s->width, s->height} : Vec2{};
}

void Image::setNativeSize() {
  // Without a sprite the rectangle keeps its size instead of shrinking to zero.
  if (activeSprite()) transform().setSize(naturalSize());
}

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite);
  d.field("color", &Image::color);
  d.field("fillAmount", &Image::fillAmount);
  d.field("raycastTarget", &Image::raycastTarget);
}

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text);
  d.field("key", &Text::key);
  d.field("fontSize", &Text::fontSize);
  d.field("color", &Text::color);
  d.field("raycastTarget", &Text::raycastTarget);
}

void Text::awake() {
  if (!key.empty()) text = world().resources().strings().get(key);
}

void Button::onPointerDown(const PointerEvent&) {
  if (!interactable) return;
  if (auto* image = gameObject().getComponent<Image>()) image->setPressTint(0.82f);
}

void Button::onPointerUp(const PointerEvent&) {
  // Not tied to interactable: a button switched off while pressed must still lose its tint.
  if (auto* image = gameObject().getComponent<Image>()) image->setPressTint(1);
}

void Button::onPointerClick(const PointerEvent&) {
  // Asked again here, since either may have changed after the press.
  if (interactable && isActiveAndEnabled()) onClick.invoke();
}

void Button::describe(Describe<Button>& d) { d.field("onClick", &Button::onClick); }

// ---- Camera ---------------------------------------------------------------------------------

float CameraView::pixelsPerUnit() const {
  const float w = static_cast<float>(width > 0 ? width : 1), h = static_cast<float>(height > 0 ? height : 1);
  const Vec2 safe = safeAreaSize();
  // The smaller ratio fits the whole safe area: 16 x 10 units on 800 x 1000 pixels gives min(100,
  // 50) = 50.
  return std::min(h / safe.y, w / safe.x);
}

Vec2 CameraView::worldSize() const {
  const float ppu = pixelsPerUnit();
  return {static_cast<float>(width) / ppu, static_cast<float>(height) / ppu};
}

Vec3 CameraView::screenToWorld(Vec3 s) const {
  const float ppu = pixelsPerUnit();
  // The screen's centre maps to the camera's position; worldToScreen is the exact inverse, and
  // neither scales z.
  return {position.x + (s.x - width * 0.5f) / ppu, position.y + (s.y - height * 0.5f) / ppu,
          position.z + s.z};
}

Vec3 CameraView::worldToScreen(Vec3 w) const {
  const float ppu = pixelsPerUnit();
  return {(w.x - position.x) * ppu + width * 0.5f, (w.y - position.y) * ppu + height * 0.5f,
          w.z - position.z};
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.orthographicSize = orthographicSize;
  v.width = world().screenWidth();
  v.height = world().screenHeight();
  return v;
}

void Camera::describe(Describe<Camera>& d) { d.field("background", &Camera::background); }

}  // namespace engine
