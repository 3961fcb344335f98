/*
 * Plays a five-second celebration when GameManager's roundFinished flag is set as the screen
 * starts. start uses up that flag, fires the first bursts and sounds and records the resting
 * transforms; update then advances elapsed_, triggers the later moments once each and hands the
 * time to pose. pose works from the recorded transforms and the time alone, so offsets don't build
 * up from frame to frame. end puts the recorded values back.
 */
#include "game/screens/RoundFinale.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Ease.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/photos/PhotoCamera.h"

namespace game {

namespace {
constexpr float PI = 3.14159265f;

bool roundJustFinished(const engine::World& world) {
  const GameManager* gm = world.service<GameManager>();
  return gm && gm->roundFinished;
}

// 0 to 1 over POP_TIME from `from`, with a little overshoot on the way (easeOutBack).
float popIn(float t, float from) {
  return engine::ease(engine::EaseType::EaseOutBack,
                      std::clamp((t - from) / RoundFinale::POP_TIME, 0.0f, 1.0f));
}
// 1 to 0 over POP_TIME up to `until`.
float popOut(float t, float until) {
  // Stays at 1 until POP_TIME before `until`, then eases down smoothly: for `until` 4.5 it starts
  // to fall at 4.15 and reaches 0 at 4.5.
  const float x = std::clamp((until - t) / RoundFinale::POP_TIME, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}
}  // namespace

void RoundFinale::describe(engine::Describe<RoundFinale>& d) {
  d.field("hearts", &RoundFinale::hearts);
  d.field("confetti", &RoundFinale::confetti);
  d.field("stars", &RoundFinale::stars);
  d.field("sparkle", &RoundFinale::sparkle);
  d.field("mirror", &RoundFinale::mirror);
  d.field("character", &RoundFinale::character);
}

float RoundFinale::timeLeft() const {
  // Before start has run, the flag tells whether a finale is due; start clears the flag, so from
  // then on begun_ and elapsed_ must answer. At elapsed_ 1.5 the result is 3.5.
  if (!begun_) return roundJustFinished(world()) ? LENGTH : 0;
  return elapsed_ < LENGTH ? LENGTH - elapsed_ : 0;
}

engine::GameObject* RoundFinale::screen() const {
  engine::GameObject* top = &gameObject();
  while (top->parent()) top = top->parent();
  return top;
}

void RoundFinale::start() {
  if (!roundJustFinished(world())) return;
  // The check above has already shown that the service exists, so it is used here without another
  // test.
  world().service<GameManager>()->roundFinished = false;  // once per finished round
  begun_ = true;
  engine::Log::info("finale: the round is done");
  if (hearts) hearts->play();
  if (stars) stars->play();
  pop();
  if (SoundManager* sound = world().service<SoundManager>()) {
    sound->play("finaleTune");
    sound->play("youMadeItVoice");  // after the cheer that brought her here, never over it
  }
  engine::GameObject* top = screen();
  if (engine::GameObject* her = top->findChild(character)) {
    girl_ = her->ref();
    girlPlace_ = her->transform().localPosition();
    girlAngles_ = her->transform().localEulerAngles();
  }
  if (sparkle) {
    // The layout's scale must be read before it is set to zero, since pose multiplies it and end
    // restores it. Zeroing before activation keeps the sparkle from showing at full size first.
    sparkleScale_ = sparkle->transform().localScale();
    sparkle->transform().setLocalScale({0, 0, 1});
    sparkle->setActive(true);
  }
  if (mirror) mirrorScale_ = mirror->transform().localScale();
  // The camera button of the screen, if it has one, swells while the finale lasts.
  if (PhotoCamera* photo = top->getComponentInChildren<PhotoCamera>(); photo && photo->buttons)
    if (engine::GameObject* button = photo->buttons->findChild("Camera Button")) {
      camera_ = button->ref();
      cameraScale_ = button->transform().localScale();
    }
  pose(0);
}

void RoundFinale::update() {
  if (!begun_ || over_) return;
  elapsed_ += world().deltaTime();
  // Frames seldom land exactly on 0.8, so the test is "at or past" and the flag keeps the burst to
  // one.
  if (!secondBurst_ && elapsed_ >= SECOND_BURST_AT) {
    secondBurst_ = true;
    pop();
  }
  if (!mirrorShown_ && elapsed_ >= MIRROR_AT) {
    mirrorShown_ = true;
    if (mirror) {
      mirror->transform().setLocalScale({0, 0, 1});
      mirror->setActive(true);
    }
    if (stars) stars->play();
    if (SoundManager* sound = world().service<SoundManager>()) sound->play("endScreenWow");
  }
  // Checked after the triggers, so even one very long frame that shows the mirror also reaches
  // end, which hides it again.
  if (elapsed_ >= LENGTH) {
    end();
    return;
  }
  pose(elapsed_);
  if (engine::GameObject* button = camera_.get()) {
    // phase runs from 0 to 1 every 0.9 seconds, so the sine goes 0, 1, 0 and the button peaks at
    // 1.18 times its scale halfway, at 0.45.
    const float phase = std::fmod(elapsed_, CAMERA_PULSE) / CAMERA_PULSE;
    button->transform().setLocalScale(cameraScale_ * (1 + CAMERA_SWELL * std::sin(phase * PI)));
  }
}

void RoundFinale::pose(float t) {
  if (engine::GameObject* her = girl_.get()) {
    engine::Vec3 at = girlPlace_;
    if (t < MIRROR_AT) {
      // The sine is zero at 0, 0.8, 1.6 and 2.4, and a hop peaks at 34 halfway. MIRROR_AT is a
      // whole number of hops, so she is on the ground when the sway takes over.
      at.y += HOP_HEIGHT * std::fabs(std::sin(PI * t / HOP_TIME));  // a hop, feet back down
    } else if (t < MIRROR_UNTIL) {
      // She rocks from side to side while she admires herself, from her place and back to it
      // (moved, not turned: a turned girl is the dearest picture a software frame can draw).
      const float swing = std::sin(2 * PI * SWAY_PER_SECOND * (t - MIRROR_AT));
      // The swing is not at zero when the mirror moment ends: at 4.5 it is about 0.59, so without
      // the popOut factor she would jump back some 9 pixels.
      at.x += SWAY_PIXELS * swing * popOut(t, MIRROR_UNTIL);
    }
    her->transform().setLocalPosition(at);
  }
  if (sparkle) {
    const float size = popIn(t, 0) * popOut(t, LENGTH) * (1 + 0.12f * std::sin(2 * PI * t / CAMERA_PULSE));
    sparkle->transform().setLocalScale({sparkleScale_.x * size, sparkleScale_.y * size, sparkleScale_.z});
    sparkle->transform().setLocalEulerAngles({0, 0, -40 * t});  // a slow turn
  }
  if (mirror && mirrorShown_) {
    const float size = popIn(t, MIRROR_AT) * popOut(t, MIRROR_UNTIL);
    mirror->transform().setLocalScale({mirrorScale_.x * size, mirrorScale_.y * size, mirrorScale_.z});
  }
}

void RoundFinale::pop() {
  for (engine::ParticleSystem* popper : confetti)
    if (popper) popper->play();
}

void RoundFinale::end() {
  over_ = true;
  elapsed_ = std::max(elapsed_, LENGTH);
  if (engine::GameObject* button = camera_.get()) button->transform().setLocalScale(cameraScale_);
  if (engine::GameObject* her = girl_.get()) {
    her->transform().setLocalPosition(girlPlace_);
    her->transform().setLocalEulerAngles(girlAngles_);
  }
  if (sparkle) {
    sparkle->setActive(false);
    sparkle->transform().setLocalScale(sparkleScale_);
  }
  if (mirror) {
    mirror->setActive(false);
    mirror->transform().setLocalScale(mirrorScale_);
  }
  engine::Log::info("finale: over");
}

}  // namespace game
