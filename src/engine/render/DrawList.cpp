/*
 * Flattens the scene into quads and texts in output pixels. build() first derives one scale and
 * offset from the camera and the mapping, then walks the objects in tree order, forming each one's
 * world matrix from its parent's and passing its images, texts and particles to the add functions.
 * Images and particles end in pushQuad(), which drops what lies outside the view and joins
 * neighbours with the same sprite into one item. The items keep the order of the walk, so later
 * ones belong on top.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The standard camera's sky, for scenes without a camera.
constexpr Color DEFAULT_BACKGROUND{0.62f, 0.85f, 1.0f, 1.0f};

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 128, while 0.001 gives 0. The callers
// skip whatever ends up with alpha 0 here, so very faint things are left out as well.
uint8_t toByte(float c) {
  if (!(c > 0)) return 0;  // also NaN
  if (c >= 1) return 255;
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

DrawVertex colourVertex(float r, float g, float b, float a) {
  DrawVertex v;
  v.r = toByte(r);
  v.g = toByte(g);
  v.b = toByte(b);
  v.a = toByte(a);
  return v;
}

}  // namespace

void DrawList::build(const World& world, ScreenMapping mapping) {
  items_.clear();
  vertices_.clear();
  texts_.clear();

  const Camera* camera = world.mainCamera();
  background_ = camera ? camera->background : DEFAULT_BACKGROUND;

  // One affine map from world units to output pixels: the camera's view (y up), turned y down
  // and placed into the view's rectangle of the output.
  const CameraView view = camera ? camera->view() : world.mainCameraView();  // one camera search a frame
  // The projection is orthographic, so the image of the world origin plus one scale per axis
  // describes it fully. With the default 1280 x 720 view, an unmoved camera and no mapping, the
  // origin is (640, 360) at 72 pixels a unit, and world (1, 1) lands on (712, 288).
  const Vec3 zero = view.worldToScreen({0, 0, 0});
  const float viewH = static_cast<float>(view.height);
  origin_ = {mapping.offsetX + mapping.scaleX * zero.x, mapping.offsetY + mapping.scaleY * (viewH - zero.y)};
  unitX_ = mapping.scaleX * view.pixelsPerUnit();
  unitY_ = mapping.scaleY * view.pixelsPerUnit();
  fontScale_ = mapping.scaleY * Canvas::screenScale(view);
  clipLeft_ = mapping.offsetX;
  clipTop_ = mapping.offsetY;
  clipRight_ = mapping.offsetX + mapping.scaleX * static_cast<float>(view.width);
  clipBottom_ = mapping.offsetY + mapping.scaleY * viewH;

  // Entries of the last walk hold old matrices and pointers to objects that may be gone, so none
  // may survive into this one.
  branch_.clear();
  world.forEachInTreeOrder([this](GameObject& object) {
    // Computed even for objects that draw nothing, because their children build on it. The
    // reference points into branch_ and holds until the next object is pushed; the add functions
    // leave branch_ alone.
    const Mat4& m = worldMatrix(object);
    for (const auto& owned : object.components()) {
      const Component* c = owned.get();
      if (!c->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(c)) {
        if (c->isActiveAndEnabled()) addImage(*image, m);
      } else if (const auto* text = dynamic_cast<const Text*>(c)) {
        if (c->isActiveAndEnabled()) addText(*text, m);
      } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(c)) {
        if (c->isActiveAndEnabled()) addParticles(*particles, m);
      }
    }
  });
}

// Gives the object's world matrix by keeping the chain of ancestors on a stack. Entries are popped
// until the parent is on top, which discards finished sibling subtrees; a root object empties the
// stack.
const Mat4& DrawList::worldMatrix(const GameObject& object) {
  // The walk is depth first, so the parent is on the branch unless it was left behind.
  const GameObject* parent = object.parent();
  while (!branch_.empty() && branch_.back().object != parent) branch_.pop_back();
  const Transform& t = object.transform();
  Mat4 local;
  const Vec3 e = t.localEulerAngles();
  if (e.x == 0 && e.y == 0 && e.z == 0) {
    // Unturned (most UI): no trigonometry, and exactly what the rotation would give.
    const Vec3 s = t.localScale();
    local.m[0][0] = s.x;
    local.m[1][1] = s.y;
    local.m[2][2] = s.z;
    local.t = t.placedPosition();
  } else {
    local = t.localMatrix();
  }
  // Three cases: a root's local matrix is its world matrix; a parent on the branch needs one
  // multiplication; a parent the walk did not pass has emptied the stack, and the transform works
  // out its whole chain itself.
  Mat4 world;
  if (!parent)
    world = local;
  else if (!branch_.empty())
    world = branch_.back().matrix * local;
  else
    world = t.localToWorld();
  branch_.push_back({&object, world});
  return branch_.back().matrix;
}

void DrawList::addImage(const Image& image, const Mat4& m) {
  const Sprite* sprite = image.activeSprite();
  if (!sprite) return;
  const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // Written as a negation so that NaN, which passes through clamp, is rejected too.
  if (!(fill > 0)) return;
  // The press tint changes the colour channels only; alpha stays the image's own.
  const float tint = image.pressTint();
  const DrawVertex colour =
      colourVertex(image.color.r * tint, image.color.g * tint, image.color.b * tint, image.color.a);
  if (colour.a == 0) return;

  const Vec2 size = image.transform().size();
  // The fill keeps the left edge where it is and pulls the right one in.
  const float left = -size.x * 0.5f;
  // A width of 200 at fill 0.5 gives left -100 and halfW 50: the quad is centred on -50 and spans
  // -100 to 0. The same fill is passed on as the right texture edge, so the picture is cut off
  // rather than squeezed.
  const float halfW = size.x * fill * 0.5f;
  // The centre goes through point() and so picks up the object's position; the half extents are
  // directions and must not.
  const Vec2 center = toOutput(m.point({left + halfW, 0, 0}));
  const Vec2 halfRight = vecToOutput(m.vector({halfW, 0, 0}));
  const Vec2 halfDown = vecToOutput(m.vector({0, -size.y * 0.5f, 0}));
  pushQuad(sprite, center, halfRight, halfDown, fill, colour);
}

void DrawList::addText(const Text& text, const Mat4& m) {
  if (text.text.empty()) return;
  // The object's own scale is not in this size; it reaches the front end through the two axes.
  // Text below one output pixel is dropped.
  const float fontPixels = text.fontSize * fontScale_;
  if (!(fontPixels >= 1) || toByte(text.color.a) == 0) return;
  TextDraw t;
  t.text = &text.text;
  t.fontPixels = fontPixels;
  t.fontSize = text.fontSize;
  t.size = text.transform().size();
  t.center = toOutput(m.t);
  t.axisRight = vecToOutput(m.vector({1, 0, 0}));
  t.axisDown = vecToOutput(m.vector({0, -1, 0}));
  t.color = text.color;
  t.align = text.align;
  DrawItem item;
  item.kind = DrawKind::Text;
  // Taken before the push into texts_ below, so it is the index the new entry will get.
  item.first = static_cast<uint32_t>(texts_.size());
  item.count = 1;
  items_.push_back(item);
  texts_.push_back(t);
}

void DrawList::addParticles(const ParticleSystem& system, const Mat4& m) {
  const auto& particles = system.particles();
  if (!system.sprite || particles.empty()) return;
  // The object's xy part in output pixels, once per system.
  const Vec2 ax = vecToOutput(m.vector({1, 0, 0}));
  const Vec2 ay = vecToOutput(m.vector({0, 1, 0}));
  const Vec2 origin = toOutput(m.t);
  for (const Particle& p : particles) {
    const DrawVertex colour = colourVertex(p.color.r, p.color.g, p.color.b, p.color.a);
    if (colour.a == 0) continue;
    const float half = p.size * 0.5f;
    // At rotation 0 this is c = half, s = 0: right is ax * half and down is -ay * half. ay already
    // points up on the screen, so its negative points down.
    const float c = std::cos(p.rotation * DEG2RAD) * half, s = std::sin(p.rotation * DEG2RAD) * half;
    // Local half extents: right (c, s) and down (s, -c).
    const Vec2 center = origin + ax * p.position.x + ay * p.position.y;
    pushQuad(system.sprite, center, ax * c + ay * s, ax * s - ay * c, 1, colour, true);
  }
}

void DrawList::pushQuad(const Sprite* sprite, Vec2 center, Vec2 halfRight, Vec2 halfDown, float u1,
                        DrawVertex colour, bool particles) {
  // Half the size of the upright box around the turned quad. A square with half side 10 turned by
  // 45 degrees reaches about 14.1 each way.
  const float extentX = std::fabs(halfRight.x) + std::fabs(halfDown.x);
  const float extentY = std::fabs(halfRight.y) + std::fabs(halfDown.y);
  if (center.x + extentX < clipLeft_ || center.x - extentX > clipRight_ || center.y + extentY < clipTop_ ||
      center.y - extentY > clipBottom_)
    return;

  // Only the last item can be extended. A text or another sprite in between starts a new run even
  // if the sprite was used before, since joining across it would change the drawing order.
  if (items_.empty() || items_.back().kind != DrawKind::Quads || items_.back().sprite != sprite ||
      items_.back().particles != particles) {
    DrawItem item;
    item.sprite = sprite;
    item.particles = particles;
    item.first = static_cast<uint32_t>(vertices_.size());
    items_.push_back(item);
  }
  // Reached only for quads that passed the view test, so no item is left without vertices.
  items_.back().count += 4;

  const Vec2 corners[4] = {center - halfRight - halfDown, center + halfRight - halfDown,
                           center + halfRight + halfDown, center - halfRight + halfDown};
  // Same corner order as above: u runs from 0 to u1 left to right, v from 0 at the top to 1 at the
  // bottom.
  const float us[4] = {0, u1, u1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    DrawVertex v = colour;
    v.x = corners[i].x;
    v.y = corners[i].y;
    v.u = us[i];
    v.v = vs[i];
    vertices_.push_back(v);
  }
}

}  // namespace engine
