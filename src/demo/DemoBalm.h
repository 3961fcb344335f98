#pragma once
// The demo's lip balm: the child drags it onto the lips. While it is over them the glow is lit
// and the brushing loop plays; dropped there, hearts burst, the drop sounds and the progress bar
// fills a step. Then (dropped anywhere) it flies back to its slot.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class BoxCollider;
class AudioSource;
class ParticleSystem;
class Image;
struct AudioClip;
}  // namespace engine

namespace app {

class DemoStage;

class DemoBalm : public engine::Component,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
 public:
  engine::BoxCollider* target = nullptr;  // the lips
  engine::GameObject* glow = nullptr;     // shown while the balm is over the target
  engine::ParticleSystem* hearts = nullptr;
  engine::Image* progress = nullptr;      // its fill amount shows the drops so far
  engine::AudioSource* sounds = nullptr;  // plays the one-shots
  engine::AudioSource* brush = nullptr;   // the loop while over the target
  DemoStage* stage = nullptr;             // cheers when the bar is full
  const engine::AudioClip* dropClip = nullptr;
  const engine::AudioClip* pickClip = nullptr;
  int dropsToFill = 5;
  float heldTilt = -18;  // degrees: the held balm leans towards the lips
  float returnTime = 0.45f;

  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;
  void onTriggerEnter(engine::BoxCollider& other) override;
  void onTriggerExit(engine::BoxCollider& other) override;

  bool overTarget() const { return over_; }
  int drops() const { return drops_; }
  // Empties the bar (after the cheer).
  void resetProgress();

  static void describe(engine::Describe<DemoBalm>& d);

 protected:
  void start() override;
  void update() override;

 private:
  void followPointer(engine::Vec2 screen);
  void lightUp(bool on);

  engine::Vec3 home_;
  bool dragging_ = false;
  bool over_ = false;
  int drops_ = 0;
  int inBar_ = 0;   // drops since the bar was last empty
  float fill_ = 0;  // where the bar is heading; the drawn fill eases towards it
};

}  // namespace app
