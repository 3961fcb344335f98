#include "game/screens/RoundFinale.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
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
}  // namespace

void RoundFinale::describe(engine::Describe<RoundFinale>& d) {
  d.field("hearts", &RoundFinale::hearts);
  d.field("confetti", &RoundFinale::confetti);
}

float RoundFinale::timeLeft() const {
  if (!begun_) return roundJustFinished(world()) ? LENGTH : 0;
  return elapsed_ < LENGTH ? LENGTH - elapsed_ : 0;
}

void RoundFinale::start() {
  if (!roundJustFinished(world())) return;
  world().service<GameManager>()->roundFinished = false;  // once per finished round
  begun_ = true;
  engine::Log::info("finale: the round is done");
  if (hearts) hearts->play();
  pop();
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("youMadeItVoice");
  // The camera button of the screen, if it has one, swells while the finale lasts.
  const engine::GameObject* screen = gameObject().parent() ? gameObject().parent() : &gameObject();
  if (PhotoCamera* photo = screen->getComponentInChildren<PhotoCamera>(); photo && photo->buttons)
    if (engine::GameObject* button = photo->buttons->findChild("Camera Button")) {
      camera_ = button->ref();
      cameraScale_ = button->transform().localScale();
    }
}

void RoundFinale::update() {
  if (!begun_ || elapsed_ >= LENGTH) return;
  elapsed_ += world().deltaTime();
  if (!secondBurst_ && elapsed_ >= SECOND_BURST_AT) {
    secondBurst_ = true;
    pop();
  }
  if (elapsed_ >= LENGTH) {
    end();
    return;
  }
  if (engine::GameObject* button = camera_.get()) {
    const float phase = std::fmod(elapsed_, CAMERA_PULSE) / CAMERA_PULSE;
    button->transform().setLocalScale(cameraScale_ * (1 + CAMERA_SWELL * std::sin(phase * PI)));
  }
}

void RoundFinale::pop() {
  for (engine::ParticleSystem* popper : confetti)
    if (popper) popper->play();
}

void RoundFinale::end() {
  if (engine::GameObject* button = camera_.get()) button->transform().setLocalScale(cameraScale_);
  engine::Log::info("finale: over");
}

}  // namespace game
