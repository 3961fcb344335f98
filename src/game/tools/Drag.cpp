#include "game/tools/Drag.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/treatments/BodySpaView.h"

namespace game {

void Drag::describe(engine::Describe<Drag>&) {}

void Drag::onColliderHeld() {
  rubLeft_ = TAP_RUBS_FOR;
  rub(true);
}

void Drag::rub(bool follow) {
  BodySpaView* screen = gameObject().getComponentInParent<BodySpaView>();
  if (!screen) return;
  engine::Image* bar = screen->progressBar;
  engine::Image* oil = screen->oil;
  if (!bar || !oil) {
    // A fault of the template, reported once rather than on every frame of the hold.
    if (!reported_)
      engine::Log::error(screen->gameObject().name() + ": the massage needs progressBar and oil");
    reported_ = true;
    return;
  }
  // A full bar that still shows the stones' step is the massage's empty one.
  const bool fresh = screen->barHoldsFinishedStep();
  if (bar->fillAmount == 1 && !fresh) return;
  if (fresh || bar->fillAmount + RUB_STEP < 1) {
    if (screen->swipe) screen->swipe->gameObject().setActive(false);
    screen->addFill(RUB_STEP);
    oil->color = {1, 1, 1, oil->color.a - RUB_STEP};  // white from the first frame on
    if (follow) {
      const engine::Vec2 pointer = world().input().pointerPosition();
      const engine::Vec3 at = world().mainCameraView().screenToWorld({pointer.x, pointer.y, 0});
      const engine::Vec3 own = transform().position();
      transform().setPosition({own.x, at.y, own.z});
    }
    if (SoundManager* sound = world().service<SoundManager>()) {
      sound->play("oilSound", true);  // nothing while it plays
      rubbing_ = true;
      heldThisFrame_ = true;
    }
    return;
  }
  stopRubbingSound();
  bar->fillAmount = 1;
  oil->color = {1, 1, 1, 0};
  if (screen->progressBarGO) screen->progressBarGO->setActive(false);
  gameObject().setActive(false);  // the press ends with the hands
  if (screen->nextButton) screen->nextButton->setActive(true);
}

void Drag::onColliderUp() { stopRubbingSound(); }

bool Drag::pressOnBack() const {
  const BodySpaView* screen = gameObject().getComponentInParent<BodySpaView>();
  const std::string* step = TreatmentView::stepAround(gameObject());
  if (!screen || !screen->oil || !step || !step->empty()) return false;
  // The oil is on (its step sets its scale) and the hands have come down to the body.
  const engine::GameObject& oil = screen->oil->gameObject();
  if (oil.transform().localScale().x != 1 || !oil.activeInHierarchy()) return false;
  if (!world().modalReaches(gameObject())) return false;
  const engine::Vec2 pointer = world().input().pointerPosition();
  const engine::Vec2 at = world().mainCameraView().screenToWorld({pointer.x, pointer.y, 10}).xy();
  // A press on the hands themselves is their own held press.
  const auto* hands = gameObject().getComponent<engine::BoxCollider>();
  if (hands && hands->overlapsPoint(at)) return false;
  // The oiled back, and as far above and below it as the hands reach when they rub its edge.
  float reach = 0;
  if (hands) {
    const auto corners = hands->worldCorners();
    float low = corners[0].y, high = corners[0].y;
    for (const engine::Vec2& c : corners) low = std::min(low, c.y), high = std::max(high, c.y);
    reach = (high - low) / 2;
  }
  return engine::rectContains(oil, at) || engine::rectContains(oil, {at.x, at.y - reach}) ||
         engine::rectContains(oil, {at.x, at.y + reach});
}

void Drag::update() {
  engine::Input& input = world().input();
  if (input.pointerPressedThisFrame()) backPress_ = pressOnBack();
  if (!input.pointerHeld()) backPress_ = false;
  if (backPress_) {
    rubLeft_ = TAP_RUBS_FOR;
    rub(true);
  } else if (!input.pointerHeld() && rubLeft_ > 0) {
    rubLeft_ = std::max(0.0f, rubLeft_ - world().deltaTime());
    rub(false);
  }
  // The held press comes before the updates, every frame: a frame without it is a hold that
  // ended, whether or not a release was told (a popup over the hands sends none).
  if (rubbing_ && !heldThisFrame_) stopRubbingSound();
  heldThisFrame_ = false;
}

void Drag::onDisable() { stopRubbingSound(); }

void Drag::onDestroy() { stopRubbingSound(); }

void Drag::stopRubbingSound() {
  if (!rubbing_) return;
  rubbing_ = false;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("oilSound", false);
}

}  // namespace game
