#include "game/treatments/LegSpaView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatText.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"

namespace game {

namespace {
constexpr float HAIR_STEP = 0.01f;   // razor and wax: opacity per call
constexpr float HAIR_FILL = 0.005f;  // their share of the bar per call: half a bar per leg
constexpr float CREAM_STEP = 0.02f;  // cream opacity per call
constexpr float CREAM_FILL = 0.01f;
constexpr float STRIP_FILL = 0.5f;  // one strip on: half a bar, set rather than added
constexpr float FADE_TICK = 0.01f;  // the cream's closing fade: opacity per tick and the tick's wait

// The strip removal's pauses: the tool settles, then one strip comes off, then the other.
constexpr float BEFORE_FIRST_STRIP = 2.3f;
constexpr float BETWEEN_STRIPS = 2.5f;
constexpr float AFTER_STRIPS = 1.0f;
constexpr float STRIP_FLIGHT = 1.0f;
constexpr float STRIP_CLEARANCE = 0.5f;  // world units between a flown strip and the view's edge
// The cream's closing sequence: hearts at once, a moment to look, the fade, Next.
constexpr float BEFORE_CREAM_FADE = 1.0f;
constexpr float BEFORE_NEXT = 0.3f;

const TreatmentView::ScreenTraits TRAITS{
    GameScene::LEGSPA, Utils::LEG_SPA_RAZOR, 0.9f, false, TreatmentView::ScreenTraits::NextSound::None,
    GameScene::BODYSPA};
}  // namespace

const TreatmentView::ScreenTraits& LegSpaView::traits() const { return TRAITS; }

void LegSpaView::describe(engine::Describe<LegSpaView>& d) {
  d.inherit<TreatmentView>();
  d.field("rightLegLongHair", &LegSpaView::rightLegLongHair);
  d.field("leftLegLongHair", &LegSpaView::leftLegLongHair);
  d.field("rightLegShortHair", &LegSpaView::rightLegShortHair);
  d.field("leftLegShortHair", &LegSpaView::leftLegShortHair);
  d.field("rightLegWax", &LegSpaView::rightLegWax);
  d.field("leftLegWax", &LegSpaView::leftLegWax);
  d.field("rightLegStrip", &LegSpaView::rightLegStrip);
  d.field("leftLegStrip", &LegSpaView::leftLegStrip);
  d.field("redDots", &LegSpaView::redDots);
  d.field("rightLegCream", &LegSpaView::rightLegCream);
  d.field("leftLegCream", &LegSpaView::leftLegCream);
  d.field("razorLegPos", &LegSpaView::razorLegPos);
  d.field("waxLegPos", &LegSpaView::waxLegPos);
  d.field("stripLegPos", &LegSpaView::stripLegPos);
  d.field("creamLegPos", &LegSpaView::creamLegPos);
  d.touchOperation("OnRazorMode", &LegSpaView::onRazorMode);
  d.touchOperation("OnWaxMode", &LegSpaView::onWaxMode);
  d.touchOperation("OnStripMode", &LegSpaView::onStripMode);
  d.touchOperation("OnCreamMode", &LegSpaView::onCreamMode);
  d.routine("RemoveStrips", &LegSpaView::removeStrips);
  d.routine("RemoveCream", &LegSpaView::removeCream);
}

bool LegSpaView::isRightLeg(const engine::Image* rightPicture, const engine::GameObject* leg) {
  return rightPicture && leg && leg->name() == rightPicture->gameObject().name();
}

std::string LegSpaView::legName(const engine::GameObject* leg) { return leg ? leg->name() : std::string(); }

// ---- Razor: long hair to stubble ---------------------------------------------------------------

void LegSpaView::onRazorMode(engine::GameObject* leg) {
  if (!inStep(Utils::LEG_SPA_RAZOR)) return;  // done: resting on the area changes nothing
  engine::Log::info("Which Leg" + legName(leg));
  if (!need(rightLegLongHair, "rightLegLongHair") || !need(leftLegLongHair, "leftLegLongHair") ||
      !need(rightLegShortHair, "rightLegShortHair") || !need(leftLegShortHair, "leftLegShortHair"))
    return;
  const bool right = isRightLeg(rightLegLongHair, leg);
  engine::Image& longHair = right ? *rightLegLongHair : *leftLegLongHair;
  engine::Image& stubble = right ? *rightLegShortHair : *leftLegShortHair;
  if (alphaOf(longHair) >= 0) {
    if (alphaOf(longHair) - HAIR_STEP > 0) {
      setAlpha(stubble, alphaOf(stubble) + HAIR_STEP);
      setAlpha(longHair, alphaOf(longHair) - HAIR_STEP);
      addFill(HAIR_FILL);
    } else {
      setAlpha(longHair, 0);
      setAlpha(stubble, 1);
    }
  }
  if (alphaOf(*rightLegLongHair) != 0 || alphaOf(*leftLegLongHair) != 0) return;
  setFill(1);
  setMode(Utils::LEG_SPA_WAX);
  playHearts();
}

// ---- Wax: over the stubble ---------------------------------------------------------------------

void LegSpaView::onWaxMode(engine::GameObject* leg) {
  if (!inStep(Utils::LEG_SPA_WAX)) return;  // done: resting on the area changes nothing
  if (!need(rightLegWax, "rightLegWax") || !need(leftLegWax, "leftLegWax") ||
      !need(rightLegShortHair, "rightLegShortHair") || !need(leftLegShortHair, "leftLegShortHair"))
    return;
  const bool right = isRightLeg(rightLegWax, leg);
  engine::Image& wax = right ? *rightLegWax : *leftLegWax;
  engine::Image& stubble = right ? *rightLegShortHair : *leftLegShortHair;
  if (alphaOf(wax) != 1) {
    engine::Log::info(std::string(right ? "Alpha Right Leg  " : "Alpha Left Leg  ") +
                      engine::floatText(alphaOf(wax)));
    if (alphaOf(wax) + HAIR_STEP < 1) {
      setAlpha(stubble, alphaOf(stubble) - HAIR_STEP);
      setAlpha(wax, alphaOf(wax) + HAIR_STEP);
      addFill(HAIR_FILL);
    } else {
      setAlpha(stubble, 0);
      setAlpha(wax, 1);
    }
  }
  if (alphaOf(*rightLegWax) != 1 || alphaOf(*leftLegWax) != 1) return;
  setFill(1);
  setMode(Utils::LEG_SPA_STRIP);
  playHearts();
}

// ---- Strips: on at a touch, off when the tool is let go ----------------------------------------

void LegSpaView::onStripMode(engine::GameObject* leg) {
  if (!inStep(Utils::LEG_SPA_STRIP)) return;  // done: resting on the area changes nothing
  engine::Log::info("Which Leg " + legName(leg));
  if (!need(rightLegStrip, "rightLegStrip") || !need(leftLegStrip, "leftLegStrip")) return;
  if (isRightLeg(rightLegStrip, leg)) {
    setAlpha(*rightLegStrip, 1);
    setFill(STRIP_FILL);
  } else {
    setFill(STRIP_FILL);
    setAlpha(*leftLegStrip, 1);
  }
  if (alphaOf(*rightLegStrip) != 1 || alphaOf(*leftLegStrip) != 1) return;
  setMode(Utils::LEG_SPA_CREAM);
  setFill(1);
}

bool LegSpaView::stripWaitingToComeOff() const {
  return isOn(rightLegStrip, rightStripPulled_) || isOn(leftLegStrip, leftStripPulled_);
}

float LegSpaView::stripGoneY(const engine::Image& strip) const {
  const engine::CameraView view = world().mainCameraView();
  const float bottom = view.position.y - view.worldSize().y * 0.5f;
  const engine::Transform& t = strip.gameObject().transform();
  const float halfHeight = 0.5f * std::fabs(t.size().y * t.lossyScale().y);
  return std::min(static_cast<float>(STRIP_GONE_Y), bottom - halfHeight - STRIP_CLEARANCE);
}

bool LegSpaView::pullStrip(engine::Image* strip, bool& pulled, engine::Image* wax, const char* waxField) {
  // A leg without its strip keeps its wax: only a strip takes the wax off.
  if (!isOn(strip, pulled)) return false;
  pulled = true;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("stripRemove");
  engine::tween::moveTo(strip->gameObject(),
                        {{"y", stripGoneY(*strip)}, {"time", STRIP_FLIGHT}, {"easeType", "linear"}});
  if (need(wax, waxField)) setAlpha(*wax, 0);
  return true;
}

engine::Routine LegSpaView::removeStrips() {
  if (!stripWaitingToComeOff()) co_return;  // nothing on to pull: the tools are left alone
  if (engine::Image* tool = currentApplicator()) engine::tween::stop(tool->gameObject());
  co_await engine::wait(BEFORE_FIRST_STRIP);
  bool pulled = pullStrip(rightLegStrip, rightStripPulled_, rightLegWax, "rightLegWax");
  co_await engine::wait(BETWEEN_STRIPS);
  pulled = pullStrip(leftLegStrip, leftStripPulled_, leftLegWax, "leftLegWax") || pulled;
  co_await engine::wait(AFTER_STRIPS);
  // A second release during the removal starts one that finds nothing left to pull: no hearts.
  if (pulled) playHearts();
  if (engine::Image* tool = currentApplicator()) engine::tween::resume(tool->gameObject());
  // Marks the cream once both strips were on, and drains the full bar.
  setCurrentModeIndication();
}

// ---- Cream: on both legs, then the closing fade ------------------------------------------------

void LegSpaView::onCreamMode(engine::GameObject* leg) {
  if (!inStep(Utils::LEG_SPA_CREAM)) return;  // done: resting on the area changes nothing
  if (!need(redDots, "redDots") || !need(rightLegCream, "rightLegCream") ||
      !need(leftLegCream, "leftLegCream"))
    return;
  redDots->gameObject().transform().setLocalScale({1, 1, 1});
  const bool right = isRightLeg(rightLegCream, leg);
  engine::Image& cream = right ? *rightLegCream : *leftLegCream;
  if (alphaOf(cream) != 1) {
    engine::Log::info(std::string(right ? "Alpha Right Leg  " : "Alpha Left Leg  ") +
                      engine::floatText(alphaOf(cream)));
    if (alphaOf(cream) + CREAM_STEP < 1) {
      setAlpha(cream, alphaOf(cream) + CREAM_STEP);
      addFill(CREAM_FILL);
    } else {
      setAlpha(cream, 1);
    }
  }
  if (alphaOf(*rightLegCream) != 1 || alphaOf(*leftLegCream) != 1) return;
  startRoutine("RemoveCream");
  setFill(1);
  // The last tool stops wiggling for good.
  if (engine::Image* tool = currentApplicator()) engine::tween::stop(tool->gameObject());
  setMode("");
  playHearts();  // the moment both legs are done, not after the fade
}

engine::Routine LegSpaView::removeCream() {
  co_await engine::wait(BEFORE_CREAM_FADE);
  if (!need(redDots, "redDots") || !need(rightLegCream, "rightLegCream") ||
      !need(leftLegCream, "leftLegCream"))
    co_return;
  for (float i = FADE_TICK; i <= 1.0f; i += FADE_TICK) {
    for (engine::Image* picture : {redDots, rightLegCream, leftLegCream}) setAlpha(*picture, 1 - i);
    co_await engine::wait(FADE_TICK);
  }
  co_await engine::wait(BEFORE_NEXT);
  if (need(nextButton, "nextButton")) nextButton->setActive(true);
  if (need(progressBarGO, "progressBarGO")) progressBarGO->setActive(false);
}

// ---- Hand guide: only before a step has begun on either leg ------------------------------------

void LegSpaView::showHandGuide() {
  const std::string mode = currentMode();
  auto both = [](const engine::Image* right, const engine::Image* left, float alpha) {
    return right && left && alphaOf(*right) == alpha && alphaOf(*left) == alpha;
  };
  if (mode == Utils::LEG_SPA_RAZOR) {
    if (both(rightLegLongHair, leftLegLongHair, 1)) showHandAt(razorLegPos);
  } else if (mode == Utils::LEG_SPA_WAX) {
    if (both(rightLegShortHair, leftLegShortHair, 1)) showHandAt(waxLegPos);
  } else if (mode == Utils::LEG_SPA_STRIP) {
    if (both(rightLegStrip, leftLegStrip, 0)) showHandAt(stripLegPos);
  } else if (mode == Utils::LEG_SPA_CREAM) {
    if (both(rightLegCream, leftLegCream, 0)) showHandAt(creamLegPos);
  }
}

}  // namespace game
