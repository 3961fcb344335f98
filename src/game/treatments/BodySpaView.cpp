/*
 * Runs the body spa as a chain of modes: mask, towel, stones, oil, then an empty mode while the
 * massage is on. Each step operation first checks that its mode is current, then changes a picture
 * and, in all but the oil step, the bar; the call that completes the step sets the next mode. The
 * pictures themselves are the record of progress: the opacity of the mask and stones and the scale
 * of the oil tell what is done, so changing them elsewhere changes the step. Two delayed calls,
 * made by operation name, clear the stones away and bring in the hands.
 */
#include "game/treatments/BodySpaView.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
constexpr float FADE_STEP = 0.01f;  // mask and towel: opacity and bar per call
constexpr float STONE_FILL = 0.2f;  // the bar's share of each newly laid stone

const TreatmentView::ScreenTraits TRAITS{
    GameScene::BODYSPA,  Utils::BODY_SPA_MASK, 0.6f, false, TreatmentView::ScreenTraits::NextSound::Cheer,
    GameScene::CHARACTER};

// Takes null, so callers can pass a stone or hint that is not set.
void hide(engine::Image* picture) {
  if (picture) picture->gameObject().setActive(false);
}
}  // namespace

const TreatmentView::ScreenTraits& BodySpaView::traits() const { return TRAITS; }

void BodySpaView::describe(engine::Describe<BodySpaView>& d) {
  d.inherit<TreatmentView>();
  d.field("bodyMask", &BodySpaView::bodyMask);
  d.field("stones", &BodySpaView::stones);
  d.field("hint1", &BodySpaView::hint1);
  d.field("hint2", &BodySpaView::hint2);
  d.field("hint3", &BodySpaView::hint3);
  d.field("hint4", &BodySpaView::hint4);
  d.field("smokeParticle", &BodySpaView::smokeParticle);
  d.field("oil", &BodySpaView::oil);
  d.field("massageHands", &BodySpaView::massageHands);
  d.field("massageHandsEndPoint", &BodySpaView::massageHandsEndPoint);
  d.field("swipe", &BodySpaView::swipe);
  d.field("maskBodyPos", &BodySpaView::maskBodyPos);
  d.field("towelBodyPos", &BodySpaView::towelBodyPos);
  d.field("stoneBodyPos", &BodySpaView::stoneBodyPos);
  d.field("oilBodyPos", &BodySpaView::oilBodyPos);
  d.operation("OnBodyMaskMode", &BodySpaView::onBodyMaskMode);
  d.operation("OnTowelMode", &BodySpaView::onTowelMode);
  // A touch operation, since the handler needs the touched object to tell which stone to lay.
  d.touchOperation("OnStoneMode", &BodySpaView::onStoneMode);
  d.operation("OnOilMode", &BodySpaView::onOilMode);
  // This name and the next are also the strings given to invoke() below; rename both places
  // together.
  d.operation("RemoveStones", &BodySpaView::removeStones);
  d.operation("MassageHands", &BodySpaView::moveMassageHands);
}

// Gives the four separate fields an index, so that loops can pair hint i with stone i; past 3 it
// is null.
engine::Image* BodySpaView::hint(size_t index) const {
  engine::Image* const hints[] = {hint1, hint2, hint3, hint4};
  return index < 4 ? hints[index] : nullptr;
}

void BodySpaView::onBodyMaskMode() {
  if (!inStep(Utils::BODY_SPA_MASK)) return;  // done: resting on the area changes nothing
  if (!need(bodyMask, "bodyMask")) return;
  if (alphaOf(*bodyMask) == 1) return;
  // The sum is tested before it is written, so the last step never overshoots: from 0.995 it would
  // reach 1.005, which falls through to the exact 1 below. The equality test above and the towel's
  // hand guide depend on that exact value.
  if (alphaOf(*bodyMask) + FADE_STEP < 1) {
    addFill(FADE_STEP);
    setAlpha(*bodyMask, alphaOf(*bodyMask) + FADE_STEP);
    return;
  }
  setAlpha(*bodyMask, 1);
  setFill(1);
  setMode(Utils::BODY_SPA_TOWEL);
  playHearts();
}

void BodySpaView::onTowelMode() {
  if (!inStep(Utils::BODY_SPA_TOWEL)) return;  // done: resting on the area changes nothing
  if (!need(bodyMask, "bodyMask")) return;
  if (alphaOf(*bodyMask) < 0) return;
  // The mask's test mirrored: from 0.005 the result would be below 0, so the step ends on exactly
  // 0. A mask already at 0 ends the step on the first call.
  if (alphaOf(*bodyMask) - FADE_STEP > 0) {
    setAlpha(*bodyMask, alphaOf(*bodyMask) - FADE_STEP);
    addFill(FADE_STEP);
    return;
  }
  setAlpha(*bodyMask, 0);
  setFill(1);
  setMode(Utils::BODY_SPA_STONES);
  playHearts();
  showStoneHints();
}

void BodySpaView::showStoneHints() {
  // Each spot glows from the start of the stone step until its stone is laid.
  for (size_t i = 0; i < 4; ++i)
    if (engine::Image* h = hint(i); h && !(stone(i) && alphaOf(*stone(i)) == 1))
      h->gameObject().setActive(true);
}

// A missing stone counts as not laid, which keeps the stone step open. The exact comparison works
// because laying a stone sets its opacity straight to 1.
bool BodySpaView::allStonesLaid() const {
  for (size_t i = 0; i < 4; ++i)
    if (!need(stone(i), "stones[" + std::to_string(i) + "]") || alphaOf(*stone(i)) != 1) return false;
  return true;
}

void BodySpaView::onStoneMode(engine::GameObject* spot) {
  if (!inStep(Utils::BODY_SPA_STONES)) return;  // done: resting on the area changes nothing
  const std::string touched = spot ? spot->name() : std::string();
  for (size_t i = 0; i < 4; ++i) {
    if (touched != STONE_SPOTS[i]) continue;
    engine::Image* laid = stone(i);
    if (!need(laid, "stones[" + std::to_string(i) + "]")) break;
    // The tool may touch a spot again; a stone already laid adds nothing more to the bar.
    if (alphaOf(*laid) != 1) {
      addFill(STONE_FILL);
      if (need(hint(i), "hint" + std::to_string(i + 1))) hide(hint(i));
      setAlpha(*laid, 1);
    }
    break;
  }
  // Reached after every touch in this step, even one whose object name matches no spot.
  if (!allStonesLaid()) return;
  if (need(smokeParticle, "smokeParticle")) smokeParticle->play();
  for (size_t i = 0; i < 4; ++i) hide(hint(i));
  setMode(Utils::BODY_SPA_OIL);
  // Four stones at 0.2 each come to only 0.8, so the bar is filled outright here.
  setFill(1);
  // The mode is already the oil's, while the stones stay in view for these two seconds.
  invoke("RemoveStones", REMOVE_STONES_AFTER);
}

// Hides the objects but leaves their opacity at 1, so they still count as laid. The hearts wait
// for this moment instead of bursting with the last stone.
void BodySpaView::removeStones() {
  for (engine::Image* s : stones) hide(s);
  playHearts();
}

void BodySpaView::onOilMode() {
  if (!inStep(Utils::BODY_SPA_OIL)) return;  // done: resting on the area changes nothing
  if (!need(oil, "oil")) return;
  engine::Transform& t = oil->gameObject().transform();
  // Full scale marks the oil as poured, so a second touch cannot schedule the hands again.
  if (t.localScale().x == 1) return;
  t.setLocalScale({1, 1, 1});
  // The last tool stops wiggling for good; it is set, as every drag before it ended in a release.
  if (engine::Image* tool = currentApplicator()) engine::tween::stop(tool->gameObject());
  // No tool follows the oil; with an empty mode the hand guide has no branch to take.
  setMode("");
  invoke("MassageHands", MASSAGE_HANDS_AFTER);
}

void BodySpaView::moveMassageHands() {
  if (massageHands) {
    // Without an end point the target is the hands' own height, so they stay where they are.
    const float height = need(massageHandsEndPoint, "massageHandsEndPoint")
                             ? massageHandsEndPoint->transform().position().y
                             : massageHands->transform().position().y;
    engine::tween::moveTo(*massageHands,
                          {{"y", height}, {"time", HANDS_MOVE_TIME}, {"easeType", "easeInBounce"}});
  }
  // Shown with or without hands: without them nothing can finish the screen, a template fault.
  if (need(swipe, "swipe")) swipe->gameObject().setActive(true);
}

void BodySpaView::massageDone() {
  if (progressBarGO) progressBarGO->setActive(false);
  if (nextButton) nextButton->setActive(true);
  playHearts();
}

// For mask, towel and oil the hand appears only while the step is untouched: opacity exactly 0,
// opacity exactly 1, or scale 0. One stroke of the brush, to 0.01, is enough to keep it away.
void BodySpaView::showHandGuide() {
  const std::string mode = currentMode();
  if (mode == Utils::BODY_SPA_MASK) {
    if (bodyMask && alphaOf(*bodyMask) == 0) showHandAt(maskBodyPos);
  } else if (mode == Utils::BODY_SPA_TOWEL) {
    if (bodyMask && alphaOf(*bodyMask) == 1) showHandAt(towelBodyPos);
  } else if (mode == Utils::BODY_SPA_STONES) {
    // All four stones must be set and active, so nothing is shown once they have been taken away.
    for (size_t i = 0; i < 4; ++i)
      if (!stone(i) || !stone(i)->isActiveAndEnabled()) return;
    showHandAt(stoneBodyPos);
    for (size_t i = 0; i < 4; ++i)
      if (engine::Image* h = hint(i)) h->gameObject().setActive(true);
  } else if (mode == Utils::BODY_SPA_OIL) {
    if (!oil) return;
    const engine::Vec3 s = oil->gameObject().transform().localScale();
    if (s.x == 0 && s.y == 0) showHandAt(oilBodyPos);
  }
}

}  // namespace game
