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
#include "game/tools/TargetPick.h"
#include "game/tools/ToolTable.h"
#include "game/treatments/TreatmentView.h"

namespace game {

namespace {

// Compared with a squared distance, so the tool counts as in its slot up to 1e-5 units away from
// it.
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
// Full side-to-side turns of the sine within one SHAKE_TIME.
constexpr float SHAKE_SWINGS = 3.0f;
constexpr float BOUNCE_SWELL = 0.22f;

// Whether a tool reacts to an area with this tag; a tag that is no tool reacts to nothing.
bool reactsTo(const ToolRow* row, std::string_view areaTag) { return row && areaTag == row->treats; }

}  // namespace

void ApplicatorListener::describe(engine::Describe<ApplicatorListener>& d) {
  d.field("onEnterCollider", &ApplicatorListener::onEnterCollider);
  d.field("onExitCollider", &ApplicatorListener::onExitCollider);
  d.field("onStayingCollider", &ApplicatorListener::onStayingCollider);
}

void ApplicatorListener::awake() {
  startPosition_ = transform().localPosition();
  startRotation_ = transform().eulerAngles();
  if (engine::Image* own = gameObject().getComponent<engine::Image>()) image_ = own->refAs<engine::Image>();
  if (auto* found = gameObject().getComponentInChildren<engine::ParticleSystem>())
    particle_ = found->refAs<engine::ParticleSystem>();
  engine::tween::punchPosition(
      gameObject(),
      {{"amount", WIGGLE_AMOUNT}, {"time", 1.0f}, {"easetype", "easeInOutQuad"}, {"looptype", "loop"}});
  engine::tween::pause(gameObject());
}

bool ApplicatorListener::isHeldBack() const {
  const bool inSlot = (transform().localPosition() - startPosition_).sqrMagnitude() < SLOT_TOLERANCE_SQUARED;
  if (!inSlot) return false;
  const std::string* step = TreatmentView::stepAround(gameObject());
  // An unset step differs from every tag.
  return !step || *step != gameObject().tag();
}

// ---- Hand guide --------------------------------------------------------------------------------

void ApplicatorListener::onClick() {
  const GameManager* gm = world().service<GameManager>();
  if (!gm || !gm->selectedLevel) return;
  static constexpr GameScene LEVELS[] = {GameScene::BODYSPA, GameScene::FACESPA, GameScene::FACETREATMENT,
                                         GameScene::LEGSPA};
  for (GameScene level : LEVELS) {
    if (*gm->selectedLevel != gameSceneName(level)) continue;
    // A screen reached by a Next button is not the selected level's: no guide then.
    if (TreatmentView* screen = screenAmongAncestors(level)) screen->showHandGuide();
    return;
  }
}

// The walk starts at the tool's own object and goes up one parent at a time, so with nested
// screens the nearest one of that scene wins.
TreatmentView* ApplicatorListener::screenAmongAncestors(GameScene scene) const {
  for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
    for (TreatmentView* view : o->getComponents<TreatmentView>())
      if (view->traits().scene == scene) return view;
  return nullptr;
}

void ApplicatorListener::removeStrips() {
  // The removal itself finds whether any strip is on.
  if (TreatmentView* legSpa = screenAmongAncestors(GameScene::LEGSPA)) legSpa->startRoutine("RemoveStrips");
}

bool ApplicatorListener::treats(const engine::BoxCollider& area) {
  const auto* own = gameObject().getComponent<engine::BoxCollider>();
  if (!own) return true;
  if (!areasFound_) {
    areasFound_ = true;
    const engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    const ToolRow* row = toolRow(gameObject().tag());
    std::vector<const engine::GameObject*> open{root};
    while (!open.empty()) {
      const engine::GameObject* o = open.back();
      open.pop_back();
      if (o != &gameObject() && reactsTo(row, o->tag()))
        if (auto* box = o->getComponent<engine::BoxCollider>())
          areas_.push_back(box->refAs<engine::BoxCollider>());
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
  const std::string* step = TreatmentView::stepAround(gameObject());
  const std::string mode = step ? *step : std::string();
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
  // Taken only when no bounce is running. A second press in mid-bounce would otherwise store the
  // swollen scale as the base, and the tool would end up larger after each press.
  if (bounceLeft_ <= 0) bounceBaseScale_ = transform().localScale();
  bounceLeft_ = BOUNCE_TIME;
}

void ApplicatorListener::update() {
  const float dt = world().deltaTime();
  followTaps();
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
  onClick();
  engine::tween::pause(gameObject());
  if (isHeldBack()) return;
  held_ = true;
  // Taken in the middle of its bounce: the held look starts from the tray's own size.
  if (bounceLeft_ > 0) {
    bounceLeft_ = 0;
    transform().setLocalScale(bounceBaseScale_);
  }
  seeThrough(true);
  const ToolRow* row = toolRow(gameObject().tag());
  if (!row) return;
  showLook(row->held);
  switch (row->heldPose) {
    case ToolPose::Ice: transform().setLocalScale(ICE_HELD_SCALE); break;
    case ToolPose::Picker: {
      const engine::Vec3 e = transform().eulerAngles();
      transform().setEulerAngles({e.x, PICKER_HELD_TURN, e.z});
      transform().setLocalScale(PICKER_HELD_SCALE);
      break;
    }
    case ToolPose::Plain: break;
  }
  if (row->sparklesWhileHeld) playParticle();
}

void ApplicatorListener::onDrag(const engine::PointerEvent&) {
  if (isHeldBack()) return;
  const engine::Vec2 pointer = world().input().pointerPosition();
  // The tool's centre jumps to the pointer, unclamped: the drag end brings it back anyway.
  transform().setPosition(world().mainCameraView().screenToWorld({pointer.x, pointer.y, POINTER_DEPTH}));
  // Every move asks for the hum (a playing one goes on), until the razor is on a leg: then its
  // on-hair sound has taken over for the rest of the drag.
  if (const ToolRow* row = toolRow(gameObject().tag()); row && row->moveLoop && !onHair_)
    startLoop(row->moveLoop);
}

// ---- The tool's own loops ---------------------------------------------------------------------

bool ApplicatorListener::heldInView() const { return held_ && world().modalReaches(gameObject()); }

bool ApplicatorListener::maySound() const {
  if (!heldInView()) return false;
  const std::string* step = TreatmentView::stepAround(gameObject());
  return step && *step == gameObject().tag();
}

void ApplicatorListener::startLoop(const char* loop) {
  if (!maySound()) return;
  SoundManager* sound = world().service<SoundManager>();
  if (!sound) return;
  sound->play(loop, true);
  if (loops_.empty()) loopsFor_ = 0;
  if (std::find(loops_.begin(), loops_.end(), std::string_view(loop)) == loops_.end()) loops_.push_back(loop);
}

void ApplicatorListener::stopLoop(const char* loop) {
  std::erase(loops_, std::string_view(loop));
  if (SoundManager* sound = world().service<SoundManager>()) sound->play(loop, false);
}

void ApplicatorListener::stopLoops() {
  if (loops_.empty()) return;
  const std::vector<std::string_view> started = std::move(loops_);
  loops_.clear();
  if (SoundManager* sound = world().service<SoundManager>())
    for (std::string_view loop : started) sound->play(loop, false);
}

void ApplicatorListener::onEndDrag(const engine::PointerEvent&) {
  // A carried tool stays where it was dropped, still carried; its work ends with the press.
  if (carried_) {
    following_ = false;
    return;
  }
  backToSlot();
}

void ApplicatorListener::backToSlot() {
  const bool wasHeld = held_;
  held_ = false;
  onHair_ = false;
  seeThrough(false);
  stopLoops();  // the razor's start hum among them, which the row's loop below is not
  transform().setLocalPosition(startPosition_);
  transform().setEulerAngles(startRotation_);
  const ToolRow* row = toolRow(gameObject().tag());
  if (!row) return;
  if (row->heldPose == ToolPose::Picker) {
    const engine::Vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, 0, e.z});
  }
  if (row->heldPose != ToolPose::Plain) transform().setLocalScale(engine::Vec3::one());
  showLook(row->tray);
  // Letting go peels the strips that are on, only once the tool was out of its slot: a press
  // on it before its turn lays no strip and must pull none.
  if (row->releasePeelsStrips && wasHeld) removeStrips();
  if (row->touchSparkles != ToolSparkles::None) stopParticle();
  if (row->loop)
    if (SoundManager* sound = world().service<SoundManager>()) sound->play(row->loop, false);
}

// ---- Tap to use --------------------------------------------------------------------------------

void ApplicatorListener::onPointerClick(const engine::PointerEvent&) {
  if (carried_ || pressPutBack_ || held_) return;
  if (isHeldBack()) return;  // the press has shaken it already
  const std::string* step = TreatmentView::stepAround(gameObject());
  if (!step || *step != gameObject().tag()) return;  // its step is over: it stays in the tray
  pickUp();
}

void ApplicatorListener::pickUp() {
  // As a drag's start, without the move: the tool shows its held look in its slot.
  onBeginDrag({});
  if (!held_) return;
  carried_ = true;
  following_ = false;
  workLeft_ = 0;
}

void ApplicatorListener::putBack() {
  carried_ = false;
  following_ = false;
  workLeft_ = 0;
  backToSlot();
}

bool ApplicatorListener::pressPutsBack(engine::Vec2 screen) {
  engine::GameObject* hit = world().pointer().raycast(screen);
  for (const engine::GameObject* o = hit; o; o = o->parent()) {
    if (o->getComponent<engine::Button>()) return true;
    // Another tool of the tray, or the tray itself.
    if (o != &gameObject() && o->getComponent<ApplicatorListener>()) return true;
    if (o->name() == "Tray") return true;
  }
  // The tool's own slot, which its moved picture no longer covers.
  const engine::Vec3 world3 = world().mainCameraView().screenToWorld({screen.x, screen.y, POINTER_DEPTH});
  if (const engine::GameObject* parent = gameObject().parent())
    for (const engine::GameObject* sibling : parent->children())
      if (sibling->name() == "Tray" && sibling->activeInHierarchy() &&
          engine::rectContains(*sibling, world3.xy()))
        return true;
  return false;
}

void ApplicatorListener::moveToPointer() {
  const engine::Vec2 pointer = world().input().pointerPosition();
  transform().setPosition(world().mainCameraView().screenToWorld({pointer.x, pointer.y, POINTER_DEPTH}));
}

void ApplicatorListener::followTaps() {
  engine::Input& input = world().input();
  if (!carried_) {
    if (input.pointerPressedThisFrame()) pressPutBack_ = false;  // a new press may pick it up
    return;
  }
  // The tray's wiggle, resumed at every release, must not pull the carried tool about.
  engine::tween::pause(gameObject());
  const bool reached = world().modalReaches(gameObject());
  if (input.pointerPressedThisFrame()) {
    pressPutBack_ = false;
    following_ = false;
    if (!reached) return;  // a popup took the press
    if (pressPutsBack(input.pointerPosition())) {
      pressPutBack_ = true;
      putBack();
      return;
    }
    following_ = true;
  }
  if (following_ && input.pointerHeld() && reached) {
    moveToPointer();
    workLeft_ = TAP_WORKS_FOR;
    return;
  }
  following_ = following_ && input.pointerHeld();
  if (workLeft_ > 0) workLeft_ = std::max(0.0f, workLeft_ - world().deltaTime());
  // Its step done, the lifted finger sends it home, as a release would at a drag's end.
  const std::string* step = TreatmentView::stepAround(gameObject());
  if (!input.pointerHeld() && (!step || *step != gameObject().tag())) {
    putBack();
    return;
  }
  // Resting between taps: quiet until the next press.
  if (workLeft_ <= 0) stopLoops();
}

void ApplicatorListener::seeThrough(bool on) {
  if (engine::Image* own = image_.get()) own->color.a = on ? HELD_OPACITY : 1.0f;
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
  SoundManager* sound = world().service<SoundManager>();
  const ToolRow* row = toolRow(gameObject().tag());
  if (!sound || !row) return;
  if (row->moveLoop) sound->play(row->moveLoop, false);
  if (row->loop) sound->play(row->loop, false);
}

// ---- Contact -----------------------------------------------------------------------------------

void ApplicatorListener::onTriggerEnter(engine::BoxCollider& other) {
  const ToolRow* row = toolRow(gameObject().tag());
  const engine::GameObject& area = other.gameObject();
  if (!reactsTo(row, area.tag()) || onEnterCollider.absent()) return;
  if (!working()) return;
  // Brushing past a neighbour on the way does not make it the one treated.
  if (!treats(other)) return;
  onEnterCollider.invoke();
  showLook(row->touchLook);
  playSparkles(row->touchSparkles);
  if (row->moveLoop) {
    onHair_ = held_;
    stopLoop(row->moveLoop);
  }
  if (row->loop) startLoop(row->loop);
  // Looked up after the listeners ran, which may have changed the scene.
  if (row->touchSound)
    if (SoundManager* sound = world().service<SoundManager>()) sound->play(row->touchSound);
}

void ApplicatorListener::onTriggerStay(engine::BoxCollider& other) {
  const ToolRow* row = toolRow(gameObject().tag());
  if (!reactsTo(row, other.gameObject().tag()) || onStayingCollider.absent()) return;
  if (!working()) return;  // a carried tool resting between taps
  if (!treats(other)) return;
  // A carried tool's loop went quiet between taps; the next tap's work sounds it again.
  if (carried_ && row->loop) startLoop(row->loop);
  // The area under the tool now goes to the operations bound here: a tool slid from one leg or
  // spot to the next treats the next without a new contact.
  onStayingCollider.invoke(&other.gameObject());
  if (row->sparklesWhileStaying) playSparkles(ToolSparkles::OwnOrFirstChild);
}

void ApplicatorListener::onCollisionExit(engine::GameObject& other) {
  const ToolRow* row = toolRow(gameObject().tag());
  if (!row || !row->leaveEnds || other.tag() != row->treats) return;
  if (onExitCollider.absent()) return;
  onExitCollider.invoke();
  stopParticle();
}

// ---- Particles ---------------------------------------------------------------------------------

void ApplicatorListener::playSparkles(ToolSparkles from) {
  if (from == ToolSparkles::None) return;
  if (from == ToolSparkles::OwnOrFirstChild && !particle_)
    if (engine::GameObject* child = gameObject().child(0))
      if (auto* effect = child->getComponent<engine::ParticleSystem>())
        particle_ = effect->refAs<engine::ParticleSystem>();
  playParticle();
}

void ApplicatorListener::playParticle() {
  if (engine::ParticleSystem* p = particle_.get(); p && !p->isPlaying()) p->play();
}

// The stop goes through the same stored reference as the start, so it reaches whichever effect was
// taken. If none was found, or it has been destroyed, this does nothing.
void ApplicatorListener::stopParticle() {
  if (engine::ParticleSystem* p = particle_.get(); p && p->isPlaying()) p->stop();
}

// ---- Look --------------------------------------------------------------------------------------

void ApplicatorListener::showLook(const ToolLook& look) {
  if (look.sprite) setSprite(look.sprite, look.nativeSize);
}

void ApplicatorListener::setSprite(std::string_view path, bool nativeSize) {
  engine::Image* own = image_.get();
  if (!own) {
    engine::Log::error("ApplicatorListener on \"" + gameObject().path() + "\": no image to show \"" +
                       std::string(path) + "\"");
    return;
  }
  const engine::Sprite* sprite = world().resources().sprite(path);
  if (!sprite) {
    engine::Log::error("ApplicatorListener on \"" + gameObject().path() + "\": sprite \"" +
                       std::string(path) + "\" not found");
    return;
  }
  own->sprite = sprite;
  if (nativeSize) own->setNativeSize();
}

}  // namespace game
