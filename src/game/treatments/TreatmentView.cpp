#include "game/treatments/TreatmentView.h"

#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/fx/ActionManager.h"

namespace game {

namespace {
constexpr float HAND_SHOWN_FOR = 1.8f;
constexpr float DRAIN_STEP = 0.01f;  // both the fill taken per tick and the tick's wait
}  // namespace

void TreatmentView::describe(engine::Describe<TreatmentView>& d) {
  d.field("applicatorsList", &TreatmentView::applicatorsList);
  d.field("progressBar", &TreatmentView::progressBar);
  d.field("progressBarGO", &TreatmentView::progressBarGO);
  d.field("handGuide", &TreatmentView::handGuide);
  d.field("nextButton", &TreatmentView::nextButton);
  d.field("heartParticle", &TreatmentView::heartParticle);
  d.operation("NextButtonClick", &TreatmentView::nextButtonClick);
  d.operation("StartPlaySound", &TreatmentView::startPlaySound);
  d.operation("DisappearHand", &TreatmentView::disappearHand);
  d.routine("ClearFillAmount", &TreatmentView::clearFillAmount);
}

void TreatmentView::start() {
  engine::Log::info("screen: " + gameObject().name());  // as every other screen, for scripted runs
  setMode(traits().firstStep);
  invoke("StartPlaySound", FIRST_CHEER);
}

void TreatmentView::update() {
  if (!world().input().pointerReleasedThisFrame()) return;
  setCurrentModeIndication();
  if (GameManager* gm = world().service<GameManager>()) gm->logDebug(currentMode());
}

void TreatmentView::startPlaySound() {
  invoke("StartPlaySound", CHEER_EVERY);  // first, so that a fault in the cheer cannot end the chain
  // Nobody earned this one: it keeps clear of the praise for a finished step, of the praise still
  // to come for one (the hearts after a closing sequence), and of a child at work (her finger
  // down: a step she finishes in a moment brings its own cheer).
  const bool atWork = world().input().pointerHeld() || praiseOwed_;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play(SoundManager::IDLE_CHEER, !atWork);
}

void TreatmentView::setCurrentModeIndication() {
  startRoutine("ClearFillAmount");
  const std::string mode = currentMode();
  for (engine::Image* tool : applicatorsList) {
    if (!tool || tool->gameObject().tag() != mode) continue;
    engine::tween::resume(tool->gameObject());
    currentApplicator_ = tool;
    break;
  }
}

engine::Routine TreatmentView::clearFillAmount() {
  co_await engine::wait(traits().firstDrainWait);
  if (!need(progressBar, "progressBar") || progressBar->fillAmount != 1.0f) co_return;
  for (float i = DRAIN_STEP; i <= 1.0f; i += DRAIN_STEP) {
    const float written = 1.0f - i;
    progressBar->fillAmount = written;
    co_await engine::wait(DRAIN_STEP);
    // The next step wrote the bar: it shows that step's progress from now on.
    if (!progressBar || progressBar->fillAmount != written) co_return;
  }
  drainOwed_ = false;
}

void TreatmentView::disappearHand() {
  if (need(handGuide, "handGuide")) handGuide->setActive(false);
  hideExtraGuides();
}

void TreatmentView::nextButtonClick() {
  const ScreenTraits& t = traits();
  if (t.advertOnNext)
    if (AdsManager* ads = world().service<AdsManager>()) ads->showGameStateAd(eGameStates::MAINMENU);
  if (SoundManager* sound = world().service<SoundManager>()) {
    if (t.nextSound == ScreenTraits::NextSound::ButtonClick) sound->play("buttonClick");
    if (t.nextSound == ScreenTraits::NextSound::Cheer) sound->play(SoundManager::CHEER);
  }
  // Leaving the last treatment for the character screen ends the round: it greets her there.
  if (t.next == GameScene::CHARACTER)
    if (GameManager* gm = world().service<GameManager>()) gm->roundFinished = true;
  if (NavigationManager* nav = world().service<NavigationManager>()) nav->replaceScene(t.next);
}

std::string TreatmentView::currentMode() const { return step_ ? *step_ : std::string(); }

TreatmentView* TreatmentView::around(const engine::GameObject& object) {
  return object.getComponentInParent<TreatmentView>();
}

const std::string* TreatmentView::stepAround(const engine::GameObject& object) {
  const TreatmentView* screen = around(object);
  return screen && screen->step_ ? &*screen->step_ : nullptr;
}

void TreatmentView::setMode(std::string_view mode) {
  // One line per step begun (the empty one: the screen is done), for scripted runs to follow.
  engine::Log::info("step: " + std::string(mode));
  if (step_ && *step_ != mode) praiseOwed_ = true;  // a step is done: its hearts come now or soon
  step_ = std::string(mode);
}

void TreatmentView::setFill(float amount) {
  if (!need(progressBar, "progressBar")) return;
  progressBar->fillAmount = amount;
  drainOwed_ = amount == 1.0f;
}

void TreatmentView::addFill(float amount) {
  if (!need(progressBar, "progressBar")) return;
  if (drainOwed_) {
    // A drain under way finds a value it did not write and ends; one still waiting finds the
    // bar not full.
    drainOwed_ = false;
    progressBar->fillAmount = amount;
    return;
  }
  progressBar->fillAmount += amount;
}

bool TreatmentView::inStep(std::string_view mode) const { return currentMode() == mode; }

void TreatmentView::playHearts() {
  praiseOwed_ = false;
  if (need(heartParticle, "heartParticle")) heartParticle->play();
  if (SoundManager* sound = world().service<SoundManager>()) {
    sound->play("stepDone");
    sound->play(SoundManager::CHEER);
  }
}

void TreatmentView::showHandAt(const engine::GameObject* marker) {
  if (!need(handGuide, "handGuide") || !marker) return;
  handGuide->setActive(true);
  handGuide->transform().setPosition(marker->transform().position());
  scheduleHandHiding();
}

void TreatmentView::scheduleHandHiding() { invoke("DisappearHand", HAND_SHOWN_FOR); }

bool TreatmentView::need(const void* reference, std::string_view field) const {
  if (reference) return true;
  engine::Log::error(gameObject().name() + ": " + std::string(field) + " is not set");
  return false;
}

void TreatmentView::switchPreset(engine::Image& picture, bool on) {
  if (ActionManager* preset = picture.gameObject().getComponent<ActionManager>()) preset->setEnabled(on);
}

void TreatmentView::settle(engine::Image& picture) {
  switchPreset(picture, false);
  // Switching the preset off starts nothing new but leaves its looping hint running, which
  // would fight the scale set here on every call; the picture is being treated, so it rests,
  // back where the hint found it (a tilt, shake or punch moves more than the scale).
  if (ActionManager* preset = picture.gameObject().getComponent<ActionManager>()) {
    preset->rest();
    return;
  }
  engine::tween::stop(picture.gameObject());
  picture.gameObject().transform().setLocalScale({1, 1, 1});
}

void TreatmentView::setAlpha(engine::Image& image, float alpha) { image.color = {1, 1, 1, alpha}; }

float TreatmentView::alphaOf(const engine::Image& image) { return image.color.a; }

}  // namespace game
