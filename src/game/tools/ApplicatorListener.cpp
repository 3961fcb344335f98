#include "game/tools/ApplicatorListener.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/treatments/LegSpaView.h"
#include "game/tools/TargetPick.h"
#include "game/treatments/TreatmentView.h"

namespace game {

namespace {

constexpr float SLOT_TOLERANCE_SQUARED = 1e-10f;
constexpr float POINTER_DEPTH = 10.0f;  // puts a screen point on the canvas plane
constexpr engine::Vec3 WIGGLE_AMOUNT{0.25f, 0.25f, 0};
constexpr engine::Vec3 ICE_HELD_SCALE{0.7f, 0.7f, 1};
constexpr engine::Vec3 PICKER_HELD_SCALE{1.7f, 1.7f, 1};  // the tweezers and the pimple remover
constexpr float PICKER_HELD_TURN = 180.0f;                // about y: they face the other way
// The answer to a press out of turn: a small shake in the slot, a tilt from side to side (in
// degrees; the tool stays exactly in its slot, so it stays held back), and a swell of the
// current tool.
constexpr float SHAKE_AMOUNT = 12.0f;
constexpr float SHAKE_SWINGS = 3.0f;
constexpr float BOUNCE_SWELL = 0.22f;

enum class Tool {
  LipBam,
  DarkCircleStick,
  WrinkleCream,
  RashIce,
  Tweezer,
  PimpleRemover,
  MaskBrush,
  BlackHead,
  Razor,
  Wax,
  Strip,
  Cream,
  BodyMask,
  Towel,
  Stone,
  Oil,
  Other,
};

Tool toolOf(std::string_view tag) {
  static constexpr std::pair<const char*, Tool> TOOLS[] = {
      {Utils::FACE_TREATMENT_LIPBAM, Tool::LipBam},
      {Utils::FACE_TREATMENT_DARK_CIRCLE_STICK, Tool::DarkCircleStick},
      {Utils::FACE_TREATMENT_WRINKLE_CREAM, Tool::WrinkleCream},
      {Utils::FACE_TREATMENT_RASH_ICE, Tool::RashIce},
      {Utils::FACE_SPA_TWEEZER, Tool::Tweezer},
      {Utils::FACE_SPA_PIMPLE_REMOVER, Tool::PimpleRemover},
      {Utils::FACE_SPA_MASK_BRUSH, Tool::MaskBrush},
      {Utils::FACE_SPA_BLACK_HEAD, Tool::BlackHead},
      {Utils::LEG_SPA_RAZOR, Tool::Razor},
      {Utils::LEG_SPA_WAX, Tool::Wax},
      {Utils::LEG_SPA_STRIP, Tool::Strip},
      {Utils::LEG_SPA_CREAM, Tool::Cream},
      {Utils::BODY_SPA_MASK, Tool::BodyMask},
      {Utils::BODY_SPA_TOWEL, Tool::Towel},
      {Utils::BODY_SPA_STONES, Tool::Stone},
      {Utils::BODY_SPA_OIL, Tool::Oil},
  };
  for (const auto& [name, tool] : TOOLS)
    if (tag == name) return tool;
  return Tool::Other;
}

// Whether a tool reacts to an area with this tag: its own mode, but the towel wipes the body
// mask off and ignores areas of its own name.
bool reactsTo(Tool tool, std::string_view toolTag, std::string_view areaTag) {
  if (tool == Tool::Other) return false;
  if (tool == Tool::Towel) return areaTag == Utils::BODY_SPA_MASK;
  return areaTag == toolTag;
}

}  // namespace

void ApplicatorListener::describe(engine::Describe<ApplicatorListener>& d) {
  d.field("onEnterCollider", &ApplicatorListener::onEnterCollider);
  d.field("onExitCollider", &ApplicatorListener::onExitCollider);
  d.field("onStayingCollider", &ApplicatorListener::onStayingCollider);
  d.operation("OnClick", &ApplicatorListener::OnClick);
  d.operation("OnSprayerPressParticle", &ApplicatorListener::OnSprayerPressParticle);
  d.operation("OnTweezerModeParticle", &ApplicatorListener::OnTweezerModeParticle);
  d.operation("OnStonesModeParticle", &ApplicatorListener::OnStonesModeParticle);
  d.operation("OnRazorModeParticle", &ApplicatorListener::OnRazorModeParticle);
  d.operation("OnScissorCuttingParticle", &ApplicatorListener::OnScissorCuttingParticle);
  d.operation("OnTrimmerCuttingParticle", &ApplicatorListener::OnTrimmerCuttingParticle);
  d.operation("OnAfterShaveParticle", &ApplicatorListener::OnAfterShaveParticle);
}

void ApplicatorListener::awake() {
  startPosition_ = transform().localPosition();
  startRotation_ = transform().eulerAngles();
  if (engine::Image* own = gameObject().getComponent<engine::Image>()) image_ = own->refAs<engine::Image>();
  if (auto* found = gameObject().getComponentInChildren<engine::ParticleSystem>())
    particle_ = found->refAs<engine::ParticleSystem>();
  engine::tween::punchPosition(gameObject(), {{"amount", WIGGLE_AMOUNT},
                                              {"time", 1.0f},
                                              {"easetype", "easeInOutQuad"},
                                              {"looptype", "loop"}});
  engine::tween::pause(gameObject());
}

bool ApplicatorListener::isHeldBack() const {
  const bool inSlot = (transform().localPosition() - startPosition_).sqrMagnitude() < SLOT_TOLERANCE_SQUARED;
  if (!inSlot) return false;
  const GameManager* gm = GameManager::instance();
  // An unset mode differs from every tag.
  return !gm || !gm->selectedTreatmentMode || *gm->selectedTreatmentMode != gameObject().tag();
}

// ---- Hand guide --------------------------------------------------------------------------------

void ApplicatorListener::OnClick() {
  const GameManager* gm = GameManager::instance();
  if (!gm || !gm->selectedLevel) return;
  static constexpr GameScene LEVELS[] = {GameScene::BODYSPA, GameScene::FACESPA, GameScene::FACETREATMENT,
                                         GameScene::LEGSPA};
  for (GameScene level : LEVELS) {
    if (*gm->selectedLevel != gameSceneName(level)) continue;
    // A screen reached by a Next button is not the selected level's: no guide then.
    if (TreatmentView* screen = screenAmongAncestors(level)) screen->ShowHandGuide();
    return;
  }
}

TreatmentView* ApplicatorListener::screenAmongAncestors(GameScene scene) const {
  for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
    for (TreatmentView* view : o->getComponents<TreatmentView>())
      if (view->traits().scene == scene) return view;
  return nullptr;
}

void ApplicatorListener::setWhichLeg(const std::string& legAreaName) {
  // Only the leg spa has legs; a leg tool anywhere else has no one to tell.
  if (auto* legSpa = dynamic_cast<LegSpaView*>(screenAmongAncestors(GameScene::LEGSPA))) legSpa->whichLeg = legAreaName;
}

void ApplicatorListener::removeStrips() {
  // The removal itself finds whether any strip is on.
  if (TreatmentView* legSpa = screenAmongAncestors(GameScene::LEGSPA)) legSpa->startRoutine("RemoveStrips");
}

void ApplicatorListener::recordTarget(const std::string& areaName) {
  switch (toolOf(gameObject().tag())) {
    case Tool::Razor:
    case Tool::Wax:
    case Tool::Strip:
    case Tool::Cream:
      setWhichLeg(areaName);
      break;
    case Tool::Stone:
      if (GameManager* gm = GameManager::instance()) gm->whichStone = areaName;
      break;
    default:
      break;
  }
}

bool ApplicatorListener::treats(const engine::BoxCollider& area) {
  const auto* own = gameObject().getComponent<engine::BoxCollider>();
  if (!own) return true;
  if (!areasFound_) {
    areasFound_ = true;
    const engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    const std::string& tag = gameObject().tag();
    const Tool tool = toolOf(tag);
    std::vector<const engine::GameObject*> open{root};
    while (!open.empty()) {
      const engine::GameObject* o = open.back();
      open.pop_back();
      if (o != &gameObject() && reactsTo(tool, tag, o->tag()))
        if (auto* box = o->getComponent<engine::BoxCollider>()) areas_.push_back(box->refAs<engine::BoxCollider>());
      for (const engine::GameObject* c : o->children()) open.push_back(c);
    }
  }
  std::vector<const engine::BoxCollider*> live;
  live.reserve(areas_.size() + 1);
  bool listed = false;
  for (const auto& a : areas_) {
    live.push_back(a.get());
    listed = listed || a.get() == &area;
  }
  if (!listed) live.push_back(&area);  // an area made after the first contact
  const engine::BoxCollider* under = targetUnder(*own, live);
  return !under || under == &area;
}

// ---- A press out of turn ----------------------------------------------------------------------

void ApplicatorListener::onPointerDown(const engine::PointerEvent&) {
  if (!isHeldBack()) return;
  const GameManager* gm = GameManager::instance();
  const std::string mode = gm && gm->selectedTreatmentMode ? *gm->selectedTreatmentMode : std::string();
  shake();
  // The tool of the current step, in the tray of the screen around this one.
  TreatmentView* screen = gameObject().getComponentInParent<TreatmentView>();
  if (!screen || mode.empty()) return;
  for (engine::Image* tool : screen->applicatorsList) {
    if (!tool || tool->gameObject().tag() != mode) continue;
    if (auto* current = tool->gameObject().getComponent<ApplicatorListener>()) current->bounce();
    return;
  }
}

void ApplicatorListener::shake() { shakeLeft_ = SHAKE_TIME; }

void ApplicatorListener::bounce() {
  if (held_) return;  // in the child's hand already
  if (bounceLeft_ <= 0) bounceBaseScale_ = transform().localScale();
  bounceLeft_ = BOUNCE_TIME;
}

void ApplicatorListener::update() {
  const float dt = world().deltaTime();
  // An advert come over it, or its step done under the finger: the loops end now, not at the
  // release (which may come after the advert, or never on this screen).
  if (!loops_.empty()) {
    loopsFor_ += dt;
    if (!heldInView() || (!maySound() && loopsFor_ >= LOOP_HEARD_AT_LEAST)) stopLoops();
  }
  if (shakeLeft_ > 0) {
    shakeLeft_ -= dt;
    if (shakeLeft_ <= 0 || held_) {
      shakeLeft_ = 0;
      if (!held_) transform().setEulerAngles(startRotation_);
    } else {
      const float done = 1 - shakeLeft_ / SHAKE_TIME;
      const float swing = std::sin(done * SHAKE_SWINGS * 2 * 3.14159265f) * SHAKE_AMOUNT * (1 - done);
      transform().setEulerAngles(startRotation_ + engine::Vec3{0, 0, swing});
    }
  }
  if (bounceLeft_ > 0) {
    bounceLeft_ -= dt;
    if (bounceLeft_ <= 0 || held_) {
      bounceLeft_ = 0;
      if (!held_) transform().setLocalScale(bounceBaseScale_);
    } else {
      const float done = 1 - bounceLeft_ / BOUNCE_TIME;
      const float swell = 1 + BOUNCE_SWELL * std::sin(done * 3.14159265f) * (1 - 0.5f * done);
      transform().setLocalScale(bounceBaseScale_ * swell);
    }
  }
}

// ---- Drag --------------------------------------------------------------------------------------

void ApplicatorListener::onBeginDrag(const engine::PointerEvent&) {
  OnClick();
  engine::tween::pause(gameObject());
  if (isHeldBack()) return;
  held_ = true;
  // Taken in the middle of its bounce: the held look starts from the tray's own size.
  if (bounceLeft_ > 0) {
    bounceLeft_ = 0;
    transform().setLocalScale(bounceBaseScale_);
  }
  switch (toolOf(gameObject().tag())) {
    case Tool::LipBam:
      setSprite("FaceTreatment/LipBamStick", true);
      break;
    case Tool::DarkCircleStick:
      setSprite("FaceTreatment/DarkCircleStick", true);
      break;
    case Tool::WrinkleCream:
      setSprite("FaceTreatment/Cream", true);
      break;
    case Tool::RashIce:
      setSprite("FaceTreatment/Ice", false);
      transform().setLocalScale(ICE_HELD_SCALE);
      break;
    case Tool::Tweezer:
    case Tool::PimpleRemover: {
      const engine::Vec3 e = transform().eulerAngles();
      transform().setEulerAngles({e.x, PICKER_HELD_TURN, e.z});
      transform().setLocalScale(PICKER_HELD_SCALE);
      break;
    }
    case Tool::MaskBrush:
    case Tool::BodyMask:  // the body mask is brushed on with the face mask's brush
      setSprite("FaceSpa/BrushwithMask", true);
      break;
    case Tool::Razor:
      setSprite("LegSpa/Razor", true);
      break;
    case Tool::Wax:
      setSprite("LegSpa/Wax Stick", true);
      break;
    case Tool::Strip:
      setSprite("LegSpa/Wax Strip", true);
      break;
    case Tool::Cream:
      setSprite("LegSpa/Cream", true);
      break;
    case Tool::Towel:
      setSprite("BodySpa/Towel", true);
      break;
    case Tool::Stone:
      setSprite("BodySpa/Stone", true);
      playParticle();
      break;
    case Tool::BlackHead:
    case Tool::Oil:  // the oil shows its open bottle only once it touches an oil area
    case Tool::Other:
      break;
  }
}

void ApplicatorListener::onDrag(const engine::PointerEvent&) {
  if (isHeldBack()) return;
  const engine::Vec2 pointer = world().input().pointerPosition();
  // The tool's centre jumps to the pointer, unclamped: the drag end brings it back anyway.
  transform().setPosition(world().mainCameraView().screenToWorld({pointer.x, pointer.y, POINTER_DEPTH}));
  // Every move asks for the hum (a playing one goes on), until the razor is on a leg: then its
  // on-hair sound has taken over for the rest of the drag.
  if (toolOf(gameObject().tag()) == Tool::Razor && !onHair_) startLoop(&SoundManager::RazorStartSoundPlay);
}

// ---- The tool's own loops ---------------------------------------------------------------------

bool ApplicatorListener::heldInView() const { return held_ && world().modalReaches(gameObject()); }

bool ApplicatorListener::maySound() const {
  if (!heldInView()) return false;
  const GameManager* gm = GameManager::instance();
  return gm && gm->selectedTreatmentMode && *gm->selectedTreatmentMode == gameObject().tag();
}

void ApplicatorListener::startLoop(Loop loop) {
  if (!maySound()) return;
  SoundManager* sound = SoundManager::instance();
  if (!sound) return;
  (sound->*loop)(true);
  if (loops_.empty()) loopsFor_ = 0;
  if (std::find(loops_.begin(), loops_.end(), loop) == loops_.end()) loops_.push_back(loop);
}

void ApplicatorListener::stopLoop(Loop loop) {
  std::erase(loops_, loop);
  if (SoundManager* sound = SoundManager::instance()) (sound->*loop)(false);
}

void ApplicatorListener::stopLoops() {
  if (loops_.empty()) return;
  const std::vector<Loop> started = std::move(loops_);
  loops_.clear();
  if (SoundManager* sound = SoundManager::instance())
    for (Loop loop : started) (sound->*loop)(false);
}

void ApplicatorListener::onEndDrag(const engine::PointerEvent&) {
  const bool wasHeld = held_;
  held_ = false;
  onHair_ = false;
  stopLoops();  // the razor's start hum among them, which the table below leaves alone
  transform().setLocalPosition(startPosition_);
  transform().setEulerAngles(startRotation_);
  SoundManager* sound = SoundManager::instance();
  const Tool tool = toolOf(gameObject().tag());
  switch (tool) {
    case Tool::LipBam:
      setSprite("FaceTreatment/Lip Bam", true);
      if (sound) sound->LipBamSoundPlay(false);
      break;
    case Tool::DarkCircleStick:
      setSprite("FaceTreatment/DarkCircleStickGrid", true);
      if (sound) sound->LipBamSoundPlay(false);  // it shares the lip balm's sound
      break;
    case Tool::WrinkleCream:
      if (sound) sound->WrinkleCreamSoundPlay(false);
      setSprite("FaceTreatment/Wrinkles Cream", true);
      break;
    case Tool::RashIce:
      setSprite("FaceTreatment/Ice Bowl", false);
      transform().setLocalScale(engine::Vec3::one());
      if (sound) sound->IceRashSoundPlay(false);
      break;
    case Tool::Tweezer:
    case Tool::PimpleRemover: {
      const engine::Vec3 e = transform().eulerAngles();
      transform().setEulerAngles({e.x, 0, e.z});
      transform().setLocalScale(engine::Vec3::one());
      if (sound) {
        if (tool == Tool::Tweezer) sound->TweezerSoundPlay(false);
        else sound->PimpleSuckerSoundPlay(false);
      }
      break;
    }
    case Tool::MaskBrush:
    case Tool::BodyMask:
      setSprite("FaceSpa/Mask Bowl", true);
      if (sound) sound->MaskSoundPlay(false);
      break;
    case Tool::Razor:
      setSprite("LegSpa/Razor_Grid", true);
      stopParticle();
      if (sound) sound->RazorOnHairSoundPlay(false);
      break;
    case Tool::Wax:
      setSprite("LegSpa/Wax Bottle", true);
      if (sound) sound->WaxOnHairSoundPlay(false);
      break;
    case Tool::Strip:
      // Letting go peels the strips that are on, only once the tool was out of its slot: a
      // press on it before its turn lays no strip and must pull none.
      setSprite("LegSpa/Strip", false);
      if (wasHeld) removeStrips();
      if (image_) image_->setNativeSize();
      break;
    case Tool::Cream:
      setSprite("LegSpa/CreamGrid", true);
      if (sound) sound->CreamSoundPlay(false);
      break;
    case Tool::Towel:
      setSprite("BodySpa/TowelGrid", true);
      if (sound) sound->TowelSoundPlay(false);
      break;
    case Tool::Stone:
      setSprite("BodySpa/StonesGrid", true);
      stopParticle();
      break;
    case Tool::Oil:
      setSprite("BodySpa/Oil Bottle", true);
      stopParticle();
      if (sound) sound->OilSoundPlay(false);
      break;
    case Tool::BlackHead:
    case Tool::Other:
      break;
  }
}

void ApplicatorListener::onDisable() {
  if (held_) stopHeldLoops();
  stopLoops();
}

void ApplicatorListener::onDestroy() {
  if (held_) stopHeldLoops();
  stopLoops();
}

void ApplicatorListener::stopHeldLoops() {
  SoundManager* sound = SoundManager::instance();
  if (!sound) return;
  switch (toolOf(gameObject().tag())) {
    case Tool::LipBam:
    case Tool::DarkCircleStick:
      sound->LipBamSoundPlay(false);
      break;
    case Tool::WrinkleCream:
      sound->WrinkleCreamSoundPlay(false);
      break;
    case Tool::RashIce:
      sound->IceRashSoundPlay(false);
      break;
    case Tool::Tweezer:
      sound->TweezerSoundPlay(false);
      break;
    case Tool::PimpleRemover:
      sound->PimpleSuckerSoundPlay(false);
      break;
    case Tool::MaskBrush:
    case Tool::BodyMask:
      sound->MaskSoundPlay(false);
      break;
    case Tool::Razor:
      sound->RazorStartSoundPlay(false);
      sound->RazorOnHairSoundPlay(false);
      break;
    case Tool::Wax:
      sound->WaxOnHairSoundPlay(false);
      break;
    case Tool::Cream:
      sound->CreamSoundPlay(false);
      break;
    case Tool::Towel:
      sound->TowelSoundPlay(false);
      break;
    case Tool::Oil:
      sound->OilSoundPlay(false);
      break;
    case Tool::Strip:
    case Tool::Stone:
    case Tool::BlackHead:
    case Tool::Other:
      break;  // one-shots only
  }
}

// ---- Contact -----------------------------------------------------------------------------------

void ApplicatorListener::onTriggerEnter(engine::BoxCollider& other) {
  const std::string& tag = gameObject().tag();
  const Tool tool = toolOf(tag);
  const engine::GameObject& area = other.gameObject();
  if (!reactsTo(tool, tag, area.tag()) || onEnterCollider.absent()) return;
  // Brushing past a neighbour on the way does not make it the one treated.
  if (!treats(other)) return;
  // Keep the area's name first: a listener may move or destroy it.
  const std::string areaName = area.name();
  onEnterCollider.invoke();
  // Looked up after the listeners ran, which may have changed the scene.
  SoundManager* sound = SoundManager::instance();
  switch (tool) {
    case Tool::LipBam:
    case Tool::DarkCircleStick:
      startLoop(&SoundManager::LipBamSoundPlay);
      break;
    case Tool::WrinkleCream:
      startLoop(&SoundManager::WrinkleCreamSoundPlay);
      break;
    case Tool::RashIce:
      startLoop(&SoundManager::IceRashSoundPlay);
      break;
    case Tool::Tweezer:
      startLoop(&SoundManager::TweezerSoundPlay);
      break;
    case Tool::PimpleRemover:
      startLoop(&SoundManager::PimpleSuckerSoundPlay);
      break;
    case Tool::MaskBrush:
    case Tool::BodyMask:
      startLoop(&SoundManager::MaskSoundPlay);
      break;
    case Tool::BlackHead:
      if (sound) sound->PlayBlackHeadSound();
      break;
    case Tool::Razor:
      OnRazorModeParticle();
      setWhichLeg(areaName);
      onHair_ = held_;
      stopLoop(&SoundManager::RazorStartSoundPlay);
      startLoop(&SoundManager::RazorOnHairSoundPlay);
      break;
    case Tool::Wax:
      setWhichLeg(areaName);
      startLoop(&SoundManager::WaxOnHairSoundPlay);
      break;
    case Tool::Strip:
      setWhichLeg(areaName);
      if (sound) sound->StripDropSound();
      break;
    case Tool::Cream:
      setWhichLeg(areaName);
      startLoop(&SoundManager::CreamSoundPlay);
      break;
    case Tool::Towel:
      startLoop(&SoundManager::TowelSoundPlay);
      break;
    case Tool::Stone:
      // After the event list: its listeners still read the stone touched before.
      if (GameManager* gm = GameManager::instance()) gm->whichStone = areaName;
      OnStonesModeParticle();
      if (sound) sound->StonePlaceSound();
      break;
    case Tool::Oil:
      setSprite("BodySpa/Bottle", true);
      playParticle();
      startLoop(&SoundManager::OilSoundPlay);
      break;
    case Tool::Other:
      break;
  }
}

void ApplicatorListener::onTriggerStay(engine::BoxCollider& other) {
  const std::string& tag = gameObject().tag();
  const Tool tool = toolOf(tag);
  if (!reactsTo(tool, tag, other.gameObject().tag()) || onStayingCollider.absent()) return;
  if (!treats(other)) return;
  // The area under the tool now, for the operations bound here to read: a tool slid from one
  // leg or spot to the next treats the next without a new contact.
  recordTarget(other.gameObject().name());
  onStayingCollider.invoke();
  if (tool == Tool::Tweezer) OnTweezerModeParticle();
}

void ApplicatorListener::onCollisionExit(engine::GameObject& other) {
  if (gameObject().tag() != Utils::BODY_SPA_OIL || other.tag() != Utils::BODY_SPA_OIL) return;
  if (onExitCollider.absent()) return;
  onExitCollider.invoke();
  stopParticle();
}

// ---- Particles ---------------------------------------------------------------------------------

void ApplicatorListener::OnSprayerPressParticle() { playParticleFromChild(1); }
void ApplicatorListener::OnTweezerModeParticle() { playParticleFromChild(0); }
void ApplicatorListener::OnStonesModeParticle() { playParticleFromChild(0); }
void ApplicatorListener::OnRazorModeParticle() { playParticleFromChild(0); }
void ApplicatorListener::OnScissorCuttingParticle() { playParticleFromChild(0); }
void ApplicatorListener::OnTrimmerCuttingParticle() { playParticleFromChild(0); }
void ApplicatorListener::OnAfterShaveParticle() { playParticleFromChild(0); }

void ApplicatorListener::playParticleFromChild(size_t childIndex) {
  if (!particle_)
    if (engine::GameObject* child = gameObject().child(childIndex))
      if (auto* effect = child->getComponent<engine::ParticleSystem>())
        particle_ = effect->refAs<engine::ParticleSystem>();
  playParticle();
}

void ApplicatorListener::playParticle() {
  if (engine::ParticleSystem* p = particle_.get(); p && !p->isPlaying()) p->play();
}

void ApplicatorListener::stopParticle() {
  if (engine::ParticleSystem* p = particle_.get(); p && p->isPlaying()) p->stop();
}

// ---- Look --------------------------------------------------------------------------------------

void ApplicatorListener::setSprite(std::string_view path, bool nativeSize) {
  engine::Image* own = image_.get();
  if (!own) {
    engine::Log::error("ApplicatorListener on \"" + gameObject().path() + "\": no image to show \"" +
                       std::string(path) + "\"");
    return;
  }
  const engine::Sprite* sprite = world().resources().sprite(path);
  if (!sprite) {
    engine::Log::error("ApplicatorListener on \"" + gameObject().path() + "\": sprite \"" + std::string(path) +
                       "\" not found");
    return;
  }
  own->sprite = sprite;
  if (nativeSize) own->setNativeSize();
}

}  // namespace game
