/*
 * Turns drag events and trigger contacts into the balm's movement, sounds and progress. The drag
 * handlers move the object, the trigger handlers keep over_ up to date as it meets or leaves the
 * target, and the end of a drag reads over_ to decide whether the drop counts. A counted drop only
 * sets the goal fill_; update moves the drawn bar towards it frame by frame. Linked objects are
 * tested before use, so a layout may leave them out.
 */
#include "demo/DemoBalm.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "demo/DemoStage.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"

namespace app {

using namespace engine;

namespace {
// Share of the remaining gap closed per second: at 60 frames a second each frame closes 8/60,
// about 13 percent of it.
constexpr float FILL_EASE_PER_SECOND = 8;
constexpr float HELD_SCALE = 1.12f;
constexpr float CHEER_HOLD_SECONDS = 2.5f;  // the full bar stays up this long before it empties
}  // namespace

void DemoBalm::describe(Describe<DemoBalm>& d) {
  d.field("target", &DemoBalm::target);
  d.field("glow", &DemoBalm::glow);
  d.field("hearts", &DemoBalm::hearts);
  d.field("progress", &DemoBalm::progress);
  d.field("sounds", &DemoBalm::sounds);
  d.field("brush", &DemoBalm::brush);
  d.field("stage", &DemoBalm::stage);
  d.field("dropClip", &DemoBalm::dropClip);
  d.field("pickClip", &DemoBalm::pickClip);
  d.field("dropsToFill", &DemoBalm::dropsToFill);
  d.field("heldTilt", &DemoBalm::heldTilt);
  d.field("returnTime", &DemoBalm::returnTime);
  // The name must stay the same as the one given to invoke and cancelInvoke below.
  d.operation("ResetProgress", &DemoBalm::resetProgress);
}

void DemoBalm::start() {
  // Local, because the flight back in onEndDrag tweens the local position. It is read once, before
  // any drag has moved the balm.
  home_ = transform().localPosition();
  lightUp(false);
  if (progress) progress->fillAmount = fill_;
}

void DemoBalm::update() {
  if (!progress) return;
  float& shown = progress->fillAmount;
  // Capped at 1 so that a long frame cannot overshoot: from 0.125 s upwards the bar goes straight
  // to its goal.
  const float step = std::min(1.0f, FILL_EASE_PER_SECOND * world().deltaTime());
  shown += (fill_ - shown) * step;
  // Easing by a share of the gap only creeps closer, so the last bit is snapped.
  if (std::fabs(fill_ - shown) < 0.002f) shown = fill_;
}

// Takes only x and y from the pointer and keeps the balm's own z, so dragging does not change its
// depth.
void DemoBalm::followPointer(Vec2 screen) {
  const Vec3 w = world().mainCameraView().screenToWorld({screen.x, screen.y, 10});
  transform().setPosition({w.x, w.y, transform().position().z});
}

void DemoBalm::lightUp(bool on) {
  if (glow) glow->setActive(on);
}

void DemoBalm::onBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  tween::stop(gameObject());  // caught in flight back to the slot
  transform().setLocalEulerAngles({0, 0, heldTilt});
  tween::scaleTo(gameObject(),
                 {{"scale", Vec3{HELD_SCALE, HELD_SCALE, 1}}, {"time", 0.2f}, {"easetype", "easeOutBack"}});
  if (sounds && pickClip) sounds->playOneShot(pickClip, 0.6f);
  followPointer(e.position);
}

void DemoBalm::onDrag(const PointerEvent& e) { followPointer(e.position); }

void DemoBalm::onEndDrag(const PointerEvent& e) {
  followPointer(e.position);
  dragging_ = false;
  if (brush) brush->stop();
  // over_ is what the last trigger callback left; moving to the release point just above does not
  // work it out again.
  if (over_) {
    if (fill_ >= 1) resetProgress();  // dropped again while the full bar was still up
    ++drops_;
    ++inBar_;
    // At least 1, so a dropsToFill of 0 cannot divide by zero. With 5, the third drop gives 3/5, a
    // fill of 0.6.
    const int full = std::max(1, dropsToFill);
    fill_ = std::min(1.0f, float(inBar_) / float(full));
    Log::info("demo: lip balm dropped on the lips (" + std::to_string(inBar_) + " of " +
              std::to_string(full) + ")");
    if (hearts) hearts->play();
    if (sounds && dropClip) sounds->playOneShot(dropClip);
    if (fill_ >= 1) {
      if (stage) stage->cheer();
      invoke("ResetProgress", CHEER_HOLD_SECONDS);
    }
  }
  transform().setLocalEulerAngles({0, 0, 0});
  tween::scaleTo(gameObject(), {{"scale", Vec3{1, 1, 1}}, {"time", returnTime}, {"easetype", "easeOutQuad"}});
  tween::moveTo(gameObject(),
                {{"position", home_}, {"islocal", true}, {"time", returnTime}, {"easetype", "easeOutBack"}});
}

// Cancels the pending call first: after an early drop on a full bar, the old timer would otherwise
// wipe out the new count. Only the goal is set to 0, so the drawn bar eases down in update, and
// the drops_ total is kept.
void DemoBalm::resetProgress() {
  cancelInvoke("ResetProgress");
  inBar_ = 0;
  fill_ = 0;
}

void DemoBalm::onTriggerEnter(BoxCollider& other) {
  if (&other != target) return;
  over_ = true;
  lightUp(true);
  // Brushing needs a finger on the balm; touching the target while flying home lights the glow but
  // stays silent.
  if (dragging_ && brush) brush->play();
}

void DemoBalm::onTriggerExit(BoxCollider& other) {
  if (&other != target) return;
  over_ = false;
  lightUp(false);
  if (brush) brush->stop();
}

}  // namespace app
