#pragma once
// engine/render: what a frame shows: the camera, particle systems and the draw list that the
// front end turns into draw calls.
//
// What one frame draws, as a flat list in drawing (tree) order, already in output pixels with
// y pointing down. The front end only turns it into draw calls; everything the engine itself
// costs per frame is in build(), which reuses its storage so a steady frame allocates nothing.
//
// Images and particles are textured quads: four vertices each, corners in the order top-left,
// top-right, bottom-right, bottom-left of the picture (so a picture turned about y comes out
// mirrored by its corners alone). Consecutive quads with the same sprite sit next to each other
// in vertices(), which lets the front end draw a run of them in one call.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Ui.h"

namespace engine {

class World;
class GameObject;
class ParticleSystem;
struct Sprite;

// Same layout as SDL_Vertex, so the SDL front end hands the array over as it is.
struct DrawVertex {
  float x = 0, y = 0;  // output pixels, origin top-left
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

enum class DrawKind : uint8_t { Quads, Text };

struct DrawItem {
  DrawKind kind = DrawKind::Quads;
  const Sprite* sprite = nullptr;  // Quads only
  uint32_t first = 0;              // Quads: first vertex; Text: index into texts()
  uint32_t count = 0;              // Quads: vertex count (4 per quad); Text: 1
  // Quads of a particle system: small, short-lived and many, so a front end may draw a turned
  // one at an angle a few degrees off (from a copy turned once) where that is much cheaper.
  bool particles = false;
};

struct TextDraw {
  const std::string* text = nullptr;  // the component's own string: valid until the world changes
  float fontPixels = 0;               // fontSize * view scale, in output pixels
  float fontSize = 0;                 // in the text's local units
  Vec2 size;                          // the rectangle, local units
  Vec2 center;                        // the rectangle's centre, output pixels
  // Output pixels per local unit along the text's rightward and downward directions (rotation,
  // scale and mirroring of the object live here).
  Vec2 axisRight, axisDown;
  Color color;
  TextAlign align = TextAlign::Center;
};

// From game-view pixels (y down) to output pixels: the view's rectangle in the window.
struct ScreenMapping {
  float scaleX = 1, scaleY = 1;
  float offsetX = 0, offsetY = 0;
};

class DrawList {
 public:
  void build(const World& world, ScreenMapping mapping = {});

  const std::vector<DrawItem>& items() const { return items_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<TextDraw>& texts() const { return texts_; }
  // The main camera's background (the standard camera's without one).
  Color background() const { return background_; }
  size_t quadCount() const { return vertices_.size() / 4; }

 private:
  // World matrices down the current branch of the walk: each object costs one local matrix.
  const Mat4& worldMatrix(const GameObject& object);
  void addImage(const Image& image, const Mat4& m);
  void addText(const Text& text, const Mat4& m);
  void addParticles(const ParticleSystem& system, const Mat4& m);
  // A quad from its centre and the screen vectors of its half extents; false when off screen.
  void pushQuad(const Sprite* sprite, Vec2 center, Vec2 halfRight, Vec2 halfDown, float u1,
                DrawVertex colour, bool particles = false);

  // World point to output pixels: origin, and the output vectors of one world unit along x, y.
  Vec2 toOutput(Vec3 world) const { return {origin_.x + world.x * unitX_, origin_.y - world.y * unitY_}; }
  Vec2 vecToOutput(Vec3 v) const { return {v.x * unitX_, -v.y * unitY_}; }

  std::vector<DrawItem> items_;
  std::vector<DrawVertex> vertices_;
  std::vector<TextDraw> texts_;
  struct Branch {
    const GameObject* object;
    Mat4 matrix;
  };
  std::vector<Branch> branch_;
  Color background_;
  Vec2 origin_;
  float unitX_ = 1, unitY_ = 1;
  float fontScale_ = 1;
  float clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;  // the game view, output pixels
};

}  // namespace engine
