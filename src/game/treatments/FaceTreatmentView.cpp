/*
 * Runs a four-step face treatment in which the pictures' opacities are themselves the progress.
 * Each contact call first checks that its step is the current one, then shifts an opacity by a
 * small amount and updates the bar. The call that would reach the limit writes the exact end value
 * instead, fills the bar, names the next step and plays the hearts. The steps go from lips to dark
 * circles to wrinkles to rash, and the last one swaps the progress bar for the Next button. The
 * hand guide reads the same opacities to tell whether a step has been started.
 */
#include "game/treatments/FaceTreatmentView.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/tools/TargetPick.h"

namespace game {

namespace {
constexpr float FADE_STEP = 0.01f;       // lips, dark circles, rash: opacity per call
// Half as many calls per eye as FADE_STEP needs for a full fade, so two eyes take about as long as
// one shared picture: 2 x 50 steps against 100.
constexpr float EYE_STEP = 0.02f;        // one eye's circle, when each eye has its own
constexpr float WRINKLE_STEP = 0.025f;   // a wrinkle's opacity per call
// Over the 40 or so fading calls of one wrinkle the blob gains about 1.0 in x scale and 0.8 in y
// scale.
constexpr float BLOB_GROWTH_X = 0.025f;  // the cream blob grows as its wrinkle fades
constexpr float BLOB_GROWTH_Y = 0.02f;
// About 40 calls add 0.16, so three wrinkles bring the bar to roughly 0.48; the end of the step
// then sets it to 1.
constexpr float WRINKLE_FILL_STEP = 0.004f;  // the bar's share of one wrinkle call

const TreatmentView::ScreenTraits TRAITS{GameScene::FACETREATMENT,
                                         Utils::FACE_TREATMENT_LIPBAM,
                                         0.9f,
                                         false,
                                         TreatmentView::ScreenTraits::NextSound::ButtonClick,
                                         GameScene::FACESPA};
}  // namespace

const TreatmentView::ScreenTraits& FaceTreatmentView::traits() const { return TRAITS; }

void FaceTreatmentView::describe(engine::Describe<FaceTreatmentView>& d) {
  d.inherit<TreatmentView>();
  d.field("dryLips", &FaceTreatmentView::dryLips);
  d.field("normalLips", &FaceTreatmentView::normalLips);
  d.field("darkCircles", &FaceTreatmentView::darkCircles);
  d.field("leftDarkCircle", &FaceTreatmentView::leftDarkCircle);
  d.field("wrinkle1", &FaceTreatmentView::wrinkle1);
  d.field("wrinkle2", &FaceTreatmentView::wrinkle2);
  d.field("wrinkle3", &FaceTreatmentView::wrinkle3);
  d.field("rashIce", &FaceTreatmentView::rashIce);
  d.field("wrinkleHandGuide", &FaceTreatmentView::wrinkleHandGuide);
  d.field("lipsFacePos", &FaceTreatmentView::lipsFacePos);
  d.field("darkCircleFacePos", &FaceTreatmentView::darkCircleFacePos);
  d.field("rashFacePos", &FaceTreatmentView::rashFacePos);
  d.operation("OnLipBamMode", &FaceTreatmentView::onLipBamMode);
  // Bound as a touch operation because the method needs the touched area to tell the eyes apart.
  d.touchOperation("OnDarkCircleMode", &FaceTreatmentView::onDarkCircleMode);
  d.operation("OnWrinkleCreamMode", &FaceTreatmentView::onWrinkleCreamMode);
  d.operation("OnRashIceMode", &FaceTreatmentView::onRashIceMode);
}

void FaceTreatmentView::onLipBamMode() {
  if (!inStep(Utils::FACE_TREATMENT_LIPBAM)) return;  // done: resting on the area changes nothing
  if (!need(dryLips, "dryLips") || !need(normalLips, "normalLips")) return;
  settle(*dryLips);
  if (alphaOf(*dryLips) < 0) return;
  // The healthy lips decide when the step ends; the dry lips only fade along with them. From 0 and
  // 1, the first call gives 0.01 and 0.99 and a bar of 0.01.
  if (alphaOf(*normalLips) + FADE_STEP < 1) {
    setAlpha(*normalLips, alphaOf(*normalLips) + FADE_STEP);
    setAlpha(*dryLips, alphaOf(*dryLips) - FADE_STEP);
    setFill(alphaOf(*normalLips));
    return;
  }
  setAlpha(*normalLips, 1);
  setAlpha(*dryLips, 0);
  setFill(1);
  // If the smile can't be found, the healthy lips keep their picture and the step still ends.
  if (const engine::Sprite* smile = world().resources().sprite(SMILE_SPRITE)) normalLips->sprite = smile;
  setMode(Utils::FACE_TREATMENT_DARK_CIRCLE_STICK);
  playHearts();
}

void FaceTreatmentView::onDarkCircleMode(engine::GameObject* area) {
  if (!inStep(Utils::FACE_TREATMENT_DARK_CIRCLE_STICK)) return;  // done: resting on the area changes nothing
  if (!need(darkCircles, "darkCircles")) return;
  if (leftDarkCircle) {
    // Each eye's circle clears under its own eye.
    const bool left = area && area->name() == leftDarkCircle->gameObject().name();
    engine::Image& circle = left ? *leftDarkCircle : *darkCircles;
    settle(circle);
    // Clamping at 0 lets the sum below reach exactly 0, which is what ends the step.
    if (alphaOf(circle) > 0) setAlpha(circle, std::max(0.0f, alphaOf(circle) - EYE_STEP));
    // The bar follows both eyes together: with one circle cleared and the other still at 1, the
    // remainder is 1 and the bar stands at 0.5.
    const float remaining = std::max(0.0f, alphaOf(*darkCircles)) + std::max(0.0f, alphaOf(*leftDarkCircle));
    if (remaining > 0) {
      setFill(1 - remaining / 2);
      return;
    }
  } else {
    settle(*darkCircles);
    if (alphaOf(*darkCircles) < 0) return;
    if (alphaOf(*darkCircles) - FADE_STEP > 0) {
      setAlpha(*darkCircles, alphaOf(*darkCircles) - FADE_STEP);
      setFill(1 - alphaOf(*darkCircles));
      return;
    }
    setAlpha(*darkCircles, 0);
  }
  // Reached from both branches, once no circle is left to clear.
  setFill(1);
  setMode(Utils::FACE_TREATMENT_WRINKLE_CREAM);
  playHearts();
}

void FaceTreatmentView::creamWrinkle(engine::Image* wrinkle, const engine::BoxCollider& cream,
                                     const char* field, const engine::BoxCollider* under) {
  if (!need(wrinkle, field)) return;
  const auto* area = wrinkle->gameObject().getComponent<engine::BoxCollider>();
  if (!area || !cream.isTouching(*area)) return;
  // The caller offers the same target to all three wrinkles, so this test lets only the chosen one
  // advance even where the cream touches several. A null target would let every touched wrinkle
  // through.
  if (under && under != area) return;
  settle(*wrinkle);
  if (alphaOf(*wrinkle) < 0) return;
  engine::GameObject* blob = wrinkle->gameObject().child(0);
  // The blob is required: without it the call returns before the fade, and the wrinkle keeps its
  // opacity.
  if (!need(blob, std::string(field) + "'s cream blob")) return;
  engine::Transform& blobTransform = blob->transform();
  if (alphaOf(*wrinkle) - WRINKLE_STEP > 0) {
    const engine::Vec3 s = blobTransform.localScale();
    blobTransform.setLocalScale({s.x + BLOB_GROWTH_X, s.y + BLOB_GROWTH_Y, 1});
    setAlpha(*wrinkle, alphaOf(*wrinkle) - WRINKLE_STEP);
    addFill(WRINKLE_FILL_STEP);
    return;
  }
  // The finished wrinkle's blob goes back to normal scale and is made transparent, so no cream
  // stays on the skin.
  blobTransform.setLocalScale({1, 1, 1});
  setAlpha(*wrinkle, 0);
  if (auto* blobImage = blob->getComponent<engine::Image>()) setAlpha(*blobImage, 0);
}

void FaceTreatmentView::onWrinkleCreamMode(engine::BoxCollider* collision) {
  if (!inStep(Utils::FACE_TREATMENT_WRINKLE_CREAM)) return;  // done: resting on the area changes nothing
  if (!need(collision, "the cream's collider")) return;
  // The wrinkles' areas overlap: a call treats the one under the cream's tip (else the nearest
  // touched), of those still there.
  std::vector<const engine::BoxCollider*> candidates, creamed;
  // Both lists get one entry per wrinkle in the same order, with null as the filler, so a
  // wrinkle's collider appears in at most one of them: still to treat, or already creamed.
  for (engine::Image* w : {wrinkle1, wrinkle2, wrinkle3}) {
    const auto* box = w ? w->gameObject().getComponent<engine::BoxCollider>() : nullptr;
    candidates.push_back(w && alphaOf(*w) != 0 ? box : nullptr);
    creamed.push_back(w && alphaOf(*w) == 0 ? box : nullptr);
  }
  const engine::BoxCollider* under = targetWithinReach(*collision, candidates, creamed);
  if (under) {  // none: no wrinkle still there is in reach, or the tip rests on a creamed one
    creamWrinkle(wrinkle1, *collision, "wrinkle1", under);
    creamWrinkle(wrinkle2, *collision, "wrinkle2", under);
    creamWrinkle(wrinkle3, *collision, "wrinkle3", under);
  }
  if (!wrinkle1 || !wrinkle2 || !wrinkle3) return;
  // Comparing with exactly 0 works because creamWrinkle writes 0 on its last call rather than
  // subtracting down to it. The call that finishes the third wrinkle therefore also ends the step.
  if (alphaOf(*wrinkle1) != 0 || alphaOf(*wrinkle2) != 0 || alphaOf(*wrinkle3) != 0) return;
  engine::Log::info("Wrinkles removed");
  setMode(Utils::FACE_TREATMENT_RASH_ICE);
  setFill(1);
  playHearts();
}

void FaceTreatmentView::onRashIceMode() {
  if (!inStep(Utils::FACE_TREATMENT_RASH_ICE)) return;  // done: resting on the area changes nothing
  if (!need(rashIce, "rashIce")) return;
  if (alphaOf(*rashIce) < 0) return;
  settle(*rashIce);
  // On the last call the remainder is dropped and 0 is written, so rounding in the repeated
  // subtraction leaves no faint rash behind.
  if (alphaOf(*rashIce) - FADE_STEP > 0) {
    setAlpha(*rashIce, alphaOf(*rashIce) - FADE_STEP);
    setFill(1 - alphaOf(*rashIce));
    return;
  }
  setAlpha(*rashIce, 0);
  // The last tool stops wiggling for good. It is always set by then: the ice was dragged,
  // and every drag before it ended with a release on this screen.
  if (engine::Image* tool = currentApplicator()) engine::tween::stop(tool->gameObject());
  setMode("");
  // Each object is checked separately, so an unset bar doesn't keep the Next button from
  // appearing.
  if (need(progressBarGO, "progressBarGO")) progressBarGO->setActive(false);
  if (need(nextButton, "nextButton")) nextButton->setActive(true);
  playHearts();
}

// Shows a hint only while the current step's pictures are still at exactly 1. A single treating
// call takes the lips to 0.99, for example, and the hint no longer appears for that step.
void FaceTreatmentView::showHandGuide() {
  const std::string mode = currentMode();
  if (mode == Utils::FACE_TREATMENT_LIPBAM) {
    if (dryLips && alphaOf(*dryLips) == 1) showHandAt(lipsFacePos);
  } else if (mode == Utils::FACE_TREATMENT_DARK_CIRCLE_STICK) {
    // Starting on either eye is enough to end the hint for both.
    if (darkCircles && alphaOf(*darkCircles) == 1 && (!leftDarkCircle || alphaOf(*leftDarkCircle) == 1)) {
      showHandAt(darkCircleFacePos);
      switchPreset(*darkCircles, true);
      if (leftDarkCircle) switchPreset(*leftDarkCircle, true);
    }
  } else if (mode == Utils::FACE_TREATMENT_WRINKLE_CREAM) {
    if (wrinkle1 && wrinkle2 && wrinkle3 && alphaOf(*wrinkle1) == 1 && alphaOf(*wrinkle2) == 1 &&
        alphaOf(*wrinkle3) == 1) {
      // This step uses several markers instead of the single hand, so it schedules the hiding
      // itself; hideExtraGuides turns the markers off again.
      for (engine::GameObject* marker : wrinkleHandGuide)
        if (marker) marker->setActive(true);
      for (engine::Image* w : {wrinkle1, wrinkle2, wrinkle3}) switchPreset(*w, true);
      scheduleHandHiding();
    }
  } else if (mode == Utils::FACE_TREATMENT_RASH_ICE) {
    if (rashIce && alphaOf(*rashIce) == 1) {
      showHandAt(rashFacePos);
      switchPreset(*rashIce, true);
    }
  }
}

void FaceTreatmentView::hideExtraGuides() {
  for (engine::GameObject* marker : wrinkleHandGuide)
    if (marker) marker->setActive(false);
}

}  // namespace game
