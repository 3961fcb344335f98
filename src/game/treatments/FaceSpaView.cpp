#include "game/treatments/FaceSpaView.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/core/GameManager.h"
#include "game/dressup/CharacterLook.h"
#include "game/dressup/Outfit.h"
#include "game/fx/ActionManager.h"
#include "game/tools/TargetPick.h"

namespace game {

namespace {
constexpr float HAIR_FILL = 0.1f;          // the bar's share of one plucked hair
constexpr float PIMPLE_FILL = 0.1f;        // and of one pimple
constexpr float PIMPLE_FAINT = 0.2f;       // a pimple this faint or fainter adds nothing
constexpr float MASK_STEP = 0.01f;         // the mask's opacity and the bar per call
constexpr float SCARS_WAIT = 1.0f;         // the mask rests on the face this long before it fades
constexpr float SCARS_STEP = 0.01f;        // both the opacity taken per tick and the tick's wait
constexpr float HAND_TURNS_FASTER = 5.0f;  // the clock's hand runs five times a real one
constexpr float STRIP_PEEL_RISE = 0.8f;    // world units up, and to the side, as it comes off
constexpr float STRIP_PEEL_SIDE = 2.4f;
constexpr float STRIP_PEEL_TURN = 0.06f;  // of a turn

const TreatmentView::ScreenTraits TRAITS{
    GameScene::FACESPA, Utils::FACE_SPA_TWEEZER, 0.9f, true, TreatmentView::ScreenTraits::NextSound::Cheer,
    GameScene::LEGSPA};

ActionManager* presetOf(engine::GameObject& object) { return object.getComponent<ActionManager>(); }

// Does nothing on an object without an ActionManager, so callers need not check for one.
void switchPresetOf(engine::GameObject& object, bool on) {
  if (ActionManager* preset = presetOf(object)) preset->setEnabled(on);
}

}  // namespace

const TreatmentView::ScreenTraits& FaceSpaView::traits() const { return TRAITS; }

void FaceSpaView::describe(engine::Describe<FaceSpaView>& d) {
  d.inherit<TreatmentView>();
  d.field("eyeBrows", &FaceSpaView::eyeBrows);
  d.field("pimples", &FaceSpaView::pimples);
  d.field("pimplesHandPoint", &FaceSpaView::pimplesHandPoint);
  d.field("mask", &FaceSpaView::mask);
  d.field("scar", &FaceSpaView::scar);
  d.field("blackHead", &FaceSpaView::blackHead);
  d.field("noseStrip", &FaceSpaView::noseStrip);
  d.field("clock", &FaceSpaView::clock);
  d.field("secondsHand", &FaceSpaView::secondsHand);
  d.field("lips", &FaceSpaView::lips);
  d.field("eyeBrowFacePos", &FaceSpaView::eyeBrowFacePos);
  d.field("maskFacePos", &FaceSpaView::maskFacePos);
  d.field("blackHeadFacePos", &FaceSpaView::blackHeadFacePos);
  d.operation("OnTweezerMode", &FaceSpaView::onTweezerMode);
  d.operation("OnPimpleRemoverMode", &FaceSpaView::onPimpleRemoverMode);
  d.operation("OnMaskMode", &FaceSpaView::onMaskMode);
  d.operation("OnNoseStripMode", &FaceSpaView::onNoseStripMode);
  d.operation("HideClock", &FaceSpaView::hideClock);
  d.operation("HideNoseStrip", &FaceSpaView::hideNoseStrip);
  d.routine("RemoveScars", &FaceSpaView::removeScars);
}

// ---- Per frame: the clock ------------------------------------------------------------------

float FaceSpaView::secondsHandAngle(float secondsOfDay) {
  // The minus sign reverses the direction of the turn. At 10 seconds the hand stands where a hand
  // of normal speed would stand at 50.
  return secondsOfDay * HAND_TURNS_FASTER * -secondsToDegrees;
}

void FaceSpaView::update() {
  TreatmentView::update();
  // The angle is worked out only while the clock is shown, which is from the strip's placing until
  // HideClock.
  if (!clock || !clock->activeSelf() || !need(secondsHand, "secondsHand")) return;
  const engine::TimeOfDaySource* source = world().services().timeOfDay;
  const float t = source ? static_cast<float>(source->now().secondsOfDay()) : 0.0f;
  // Set from the time of day rather than added up frame by frame, so the frame rate does not
  // change the speed; without a time source the hand rests at the angle for 0.
  secondsHand->transform().setLocalEulerAngles({0, 0, secondsHandAngle(t)});
}

// ---- Step 1: the tweezers ------------------------------------------------------------------

void FaceSpaView::onTweezerMode(engine::BoxCollider* collision) {
  if (!inStep(Utils::FACE_SPA_TWEEZER)) return;  // done: resting on the area changes nothing
  if (!need(collision, "the tweezers' collider")) return;
  // Of the hairs still there, the one under the tweezers' tip, else the nearest they touch: a
  // finger a little off still plucks.
  std::vector<const engine::BoxCollider*> candidates, plucked;
  for (size_t i = 0; i < HAIRS; ++i) {
    engine::GameObject* candidate = entry(eyeBrows, i, "eyeBrows");
    if (!candidate) return;
    const auto* box = candidate->getComponent<engine::BoxCollider>();
    candidates.push_back(candidate->activeSelf() ? box : nullptr);
    plucked.push_back(candidate->activeSelf() ? nullptr : box);
  }
  engine::GameObject* hair = nullptr;
  if (const engine::BoxCollider* picked = targetWithinReach(*collision, candidates, plucked))
    hair = entry(
        eyeBrows,
        static_cast<size_t>(std::find(candidates.begin(), candidates.end(), picked) - candidates.begin()),
        "eyeBrows");
  if (hair) {
    switchPresetOf(*hair, false);
    engine::tween::stopFirst(*hair);  // its wiggle
    if (ActionManager* preset = presetOf(*hair))
      preset->restorePose();  // as it was before the wiggle tilted it, at scale 1
    else
      hair->transform().setLocalScale({1, 1, 1});
    if (hair->activeSelf()) {
      addFill(HAIR_FILL);
      hair->setActive(false);
    }
  }
  for (size_t i = 0; i < HAIRS; ++i) {
    engine::GameObject* h = entry(eyeBrows, i, "eyeBrows");
    if (!h) return;
    if (h->activeSelf()) return;
  }
  setFill(1);
  setMode(Utils::FACE_SPA_PIMPLE_REMOVER);
  playHearts();
  setMouth(SMILE_SPRITE);
}

// ---- Step 2: the pimple remover ------------------------------------------------------------

void FaceSpaView::onPimpleRemoverMode(engine::BoxCollider* collision) {
  if (!inStep(Utils::FACE_SPA_PIMPLE_REMOVER)) return;  // done: resting on the area changes nothing
  setMouth(PLAIN_MOUTH);
  if (!need(collision, "the pimple remover's collider")) return;
  // Of the pimples still there, the one under the remover's tip, else the nearest it touches: a
  // gone one takes no touch.
  std::vector<const engine::BoxCollider*> candidates, gone;
  for (size_t i = 0; i < PIMPLES; ++i) {
    engine::GameObject* pimple = entry(pimples, i, "pimples");
    if (!pimple) return;
    const engine::Image* image = pimpleImage(i);
    if (!image) return;
    const auto* box = pimple->getComponent<engine::BoxCollider>();
    candidates.push_back(alphaOf(*image) != 0 ? box : nullptr);
    gone.push_back(alphaOf(*image) != 0 ? nullptr : box);
  }
  if (const engine::BoxCollider* picked = targetWithinReach(*collision, candidates, gone)) {
    const size_t i =
        static_cast<size_t>(std::find(candidates.begin(), candidates.end(), picked) - candidates.begin());
    engine::Image* image = pimpleImage(i);
    settle(*image);
    if (alphaOf(*image) >= 0) {
      if (alphaOf(*image) - PIMPLE_FAINT > 0) addFill(PIMPLE_FILL);
      setAlpha(*image, 0);
    }
  }
  checkPimplesRemoved();
}

void FaceSpaView::checkPimplesRemoved() {
  for (size_t i = 0; i < PIMPLES; ++i) {
    const engine::Image* image = pimpleImage(i);
    if (!image || alphaOf(*image) != 0) return;
  }
  setMode(Utils::FACE_SPA_MASK_BRUSH);
  playHearts();
  setFill(1);
  setMouth(SMILE_SPRITE);
}

// ---- Step 3: the mask ----------------------------------------------------------------------

void FaceSpaView::onMaskMode() {
  if (!inStep(Utils::FACE_SPA_MASK_BRUSH)) return;  // done: resting on the area changes nothing
  if (!need(mask, "mask")) return;
  if (alphaOf(*mask) == 1) return;  // painted; it waits for RemoveScars
  if (alphaOf(*mask) + MASK_STEP < 1) {
    setAlpha(*mask, alphaOf(*mask) + MASK_STEP);
    addFill(MASK_STEP);
    return;
  }
  setAlpha(*mask, 1);
  setFill(1);
  setMode(Utils::FACE_SPA_BLACK_HEAD);
  startRoutine("RemoveScars");
}

engine::Routine FaceSpaView::removeScars() {
  co_await engine::wait(SCARS_WAIT);
  if (!need(mask, "mask") || !need(scar, "scar")) co_return;
  for (float i = SCARS_STEP; i <= 1.0f; i += SCARS_STEP) {
    setAlpha(*mask, 1.0f - i);
    setAlpha(*scar, 1.0f - i);
    co_await engine::wait(SCARS_STEP);
  }
  playHearts();
}

// ---- Step 4: the nose strip ----------------------------------------------------------------

void FaceSpaView::onNoseStripMode() {
  if (!inStep(Utils::FACE_SPA_BLACK_HEAD)) return;  // done: resting on the area changes nothing
  setMouth(PLAIN_MOUTH);
  if (!need(noseStrip, "noseStrip")) return;
  if (noseStrip->activeSelf()) return;
  noseStrip->setActive(true);
  if (need(clock, "clock")) clock->setActive(true);
  setFill(1);
  invoke("HideClock", NOSE_STRIP_WORKS_FOR);
  // The last tool stops wiggling for good; it is set, as it was dragged after a release here.
  if (engine::Image* tool = currentApplicator()) engine::tween::stop(tool->gameObject());
  setMode("");
}

void FaceSpaView::hideClock() {
  if (need(clock, "clock")) clock->setActive(false);
  if (need(blackHead, "blackHead")) blackHead->setActive(false);
  if (need(noseStrip, "noseStrip")) {
    // Peeled off, the strip shows the black heads it took, lifts up and away and is gone.
    if (engine::GameObject* heads = noseStrip->child(0))
      if (auto* picture = heads->getComponent<engine::Image>()) {
        // her own black heads, as the face showed them
        if (const auto* face = blackHead ? blackHead->getComponent<engine::Image>() : nullptr)
          picture->sprite = face->sprite;
        setAlpha(*picture, 1);
      }
    const engine::Vec3 at = noseStrip->transform().position();
    engine::tween::moveTo(*noseStrip,
                          {{"position", engine::Vec3{at.x + STRIP_PEEL_SIDE, at.y + STRIP_PEEL_RISE, at.z}},
                           {"time", STRIP_PEEL_TIME},
                           {"easetype", "easeInQuad"}});
    engine::tween::rotateBy(*noseStrip,
                            {{"amount", engine::Vec3{0, 0, STRIP_PEEL_TURN}}, {"time", STRIP_PEEL_TIME}});
    invoke("HideNoseStrip", STRIP_PEEL_TIME);
  }
  if (need(nextButton, "nextButton")) nextButton->setActive(true);
  playHearts();
  if (need(progressBarGO, "progressBarGO")) progressBarGO->setActive(false);
  setMouth(SMILE_SPRITE);
}

void FaceSpaView::hideNoseStrip() {
  if (need(noseStrip, "noseStrip")) noseStrip->setActive(false);
}

// ---- Hand guide ----------------------------------------------------------------------------

void FaceSpaView::showHandGuide() {
  const std::string mode = currentMode();
  if (mode == Utils::FACE_SPA_TWEEZER) {
    for (size_t i = 0; i < HAIRS; ++i) {
      const engine::GameObject* hair = i < eyeBrows.size() ? eyeBrows[i] : nullptr;
      if (!hair || !hair->activeSelf()) return;
    }
    showHandAt(eyeBrowFacePos);
  } else if (mode == Utils::FACE_SPA_PIMPLE_REMOVER) {
    for (size_t i = 0; i < PIMPLES; ++i) {
      const engine::Image* image =
          i < pimples.size() && pimples[i] ? pimples[i]->getComponent<engine::Image>() : nullptr;
      if (!image || alphaOf(*image) != 1) return;
    }
    for (engine::GameObject* marker : pimplesHandPoint)
      if (marker) marker->setActive(true);
    for (engine::GameObject* pimple : pimples)
      if (pimple) switchPresetOf(*pimple, true);
    scheduleHandHiding();
  } else if (mode == Utils::FACE_SPA_MASK_BRUSH) {
    if (mask && alphaOf(*mask) == 0) {
      showHandAt(maskFacePos);
      if (scar) switchPreset(*scar, true);
    }
  } else if (mode == Utils::FACE_SPA_BLACK_HEAD) {
    if (noseStrip && !noseStrip->activeSelf()) {
      showHandAt(blackHeadFacePos);
      if (blackHead) switchPresetOf(*blackHead, true);
    }
  }
}

void FaceSpaView::hideExtraGuides() {
  for (engine::GameObject* marker : pimplesHandPoint)
    if (marker) marker->setActive(false);
}

// ---- Helpers -------------------------------------------------------------------------------

void FaceSpaView::setMouth(const char* path) {
  if (!need(lips, "lips")) return;
  const engine::Sprite* sprite = world().resources().sprite(path);
  if (!sprite) return;  // the resources have logged it
  lips->sprite = sprite;
  // the plain mouth is the character's own (a boy's lips have no gloss)
  if (std::string_view(path) == PLAIN_MOUTH)
    if (CharacterLook* look = lips->gameObject().getComponent<CharacterLook>())
      look->show(Outfit::load(world()).character);
  lips->setNativeSize();
}

engine::GameObject* FaceSpaView::entry(const std::vector<engine::GameObject*>& list, size_t index,
                                       const char* field) const {
  if (index < list.size() && list[index]) return list[index];
  // Called with null just for its report, which names the list and the index; the result is not
  // used.
  need(nullptr, std::string(field) + " entry " + std::to_string(index));
  return nullptr;
}

// Null means either no pimple object or no Image on it, and callers treat both alike.
engine::Image* FaceSpaView::pimpleImage(size_t index) const {
  engine::GameObject* pimple = entry(pimples, index, "pimples");
  if (!pimple) return nullptr;
  auto* image = pimple->getComponent<engine::Image>();
  need(image, "pimples entry " + std::to_string(index) + "'s image");
  return image;
}

}  // namespace game
