#include "game/tools/Drag.h"

#include "engine/base/Log.h"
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
    const engine::Vec2 pointer = world().input().pointerPosition();
    const engine::Vec3 at = world().mainCameraView().screenToWorld({pointer.x, pointer.y, 0});
    const engine::Vec3 own = transform().position();
    transform().setPosition({own.x, at.y, own.z});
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
  gameObject().setActive(false);  // the press ends with the hands
  screen->massageDone();
}

void Drag::onColliderUp() { stopRubbingSound(); }

void Drag::update() {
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
