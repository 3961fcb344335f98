#pragma once
// A draggable treatment tool in a screen's tray. Only the current step's tool leaves its slot;
// held, it shows its held picture and follows the pointer; let go, it jumps back to its slot
// with its tray picture and its sounds and sparkles stopped. Touching an area tagged with its
// mode fires the event lists that the layout binds to the screen's mode operation, and plays
// the tool's own sound. The wiggle made at creation stays paused until the screen resumes it.
//
// A tool's looping sounds are its own: they start only while it is held in its step, and stop
// when it is let go, when its step is done under the finger (once they have sounded for
// LOOP_HEARD_AT_LEAST: the oil's step is done by its first touch), when a popup (an advert) comes
// over it, and when its screen hides or goes. The razor hums while it moves towards a leg and
// stops humming for the drag's rest once it touches one.
//
// A child who cannot drag taps instead: a tap on the tool in its tray picks it up (carried);
// each later press elsewhere brings it there, and it works on that spot while the finger is
// down and for TAP_WORKS_FOR after a tap. A press on the tray or on a button puts it back, and
// so does the release that follows the end of its step. A drag of a carried tool leaves it
// carried where it was dropped; a drag from the tray works as before.
//
// The tool's tag is its mode name and picks its row of the tool table (ToolTable.h), which
// holds everything one tool does differently from another.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventList.h"
#include "engine/ui/PointerDispatch.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameScene.h"
#include "game/tools/ToolTable.h"

namespace engine {
template <class T>
class Describe;
class BoxCollider;
class GameObject;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class TreatmentView;

class ApplicatorListener : public engine::Component,
                           public engine::PointerDownHandler,
                           public engine::PointerClickHandler,
                           public engine::BeginDragHandler,
                           public engine::DragHandler,
                           public engine::EndDragHandler {
 public:
  // Layout data. An absent list (left out of the layout) skips the whole reaction of its
  // contact, sounds included; an empty one fires nothing and lets the rest run.
  engine::EventList onEnterCollider;    // a matching contact begins (fired without the area)
  engine::EventList onExitCollider;     // the oil's solid contact with an oil area ends
  engine::EventList onStayingCollider;  // every physics step while the contact lasts, with the area

  // Shows the hand guide of the selected level's screen, if the tool sits in that screen.
  void onClick();

  // A press on a tool whose turn it is not: it shakes in its slot and the current tool bounces.
  void onPointerDown(const engine::PointerEvent& e) override;
  // A tap on the current tool in its tray picks it up.
  void onPointerClick(const engine::PointerEvent& e) override;
  // The event data is not used: the drag move reads the pointer itself.
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

  void onTriggerEnter(engine::BoxCollider& other) override;
  void onTriggerStay(engine::BoxCollider& other) override;
  void onCollisionExit(engine::GameObject& other) override;

  // The tray slot and rotation taken at creation.
  engine::Vec3 startPosition() const { return startPosition_; }
  engine::Vec3 startRotation() const { return startRotation_; }
  // The tool of another step that still rests in its slot does not move.
  bool isHeldBack() const;
  // Whether this contact is with the area under the tool's working point, of all the areas it
  // could treat that it touches now; a tool without a collider treats every contact.
  bool treats(const engine::BoxCollider& area);

  // The two answers to a press out of turn, played by the tool itself.
  void shake();
  void bounce();
  static constexpr float SHAKE_TIME = 0.35f;
  static constexpr float LOOP_HEARD_AT_LEAST = 1.0f;  // seconds, before a finished step stops it
  static constexpr float BOUNCE_TIME = 0.45f;
  // A tap on a spot works it this long after the finger is lifted: a few taps do a step.
  static constexpr float TAP_WORKS_FOR = 0.4f;
  // Held, the tool's picture lets the spot it works on show through.
  static constexpr float HELD_OPACITY = 0.6f;

  // Picked up by a tap and not put back yet.
  bool carried() const { return carried_; }
  // Whether a contact now does its work: always for a dragged tool; for a carried one while a
  // press holds it or a tap's work lasts.
  bool working() const { return !carried_ || workLeft_ > 0; }

  static void describe(engine::Describe<ApplicatorListener>& d);

 protected:
  // Creation: a layout sets the positions before any awake, so the slot is the layout's.
  void awake() override;
  void update() override;
  // A tool that goes away while held (the back key mid-drag rebuilds the screen) stops the loops
  // its drag started, which its release would have stopped; one that hides stops them too.
  void onDisable() override;
  void onDestroy() override;

 private:
  // Starts the sparkles unless they play; without an effect found at creation, the first
  // child's where the row says so.
  void playSparkles(ToolSparkles from);
  void playParticle();
  void stopParticle();
  void showLook(const ToolLook& look);
  // Shows the sprite at a resource path; a missing one is an error and the old picture stays.
  void setSprite(std::string_view path, bool nativeSize);
  // The nearest screen of that level from this object up; null if there is none.
  TreatmentView* screenAmongAncestors(GameScene scene) const;
  void removeStrips();
  void stopHeldLoops();
  // The tap-to-use mode, run from update: a carried tool follows the presses elsewhere.
  void followTaps();
  void pickUp();
  void putBack();
  // Back in the slot with the tray look, its loops and sparkles stopped: a release.
  void backToSlot();
  // Whether a press at this screen point is on the tray or on a button.
  bool pressPutsBack(engine::Vec2 screen);
  void moveToPointer();
  void seeThrough(bool on);
  // A looping tool sound, by its SoundManager name: started (unless it plays) if the tool may
  // sound now, and kept as the tool's.
  void startLoop(const char* loop);
  void stopLoop(const char* loop);
  void stopLoops();
  // Held out of its slot, with no popup over it; and in its own step.
  bool heldInView() const;
  bool maySound() const;

  // The areas of the screen around the tool that it could treat, found at the first contact.
  std::vector<engine::Ref<engine::BoxCollider>> areas_;
  bool areasFound_ = false;
  float shakeLeft_ = 0;   // seconds of the out-of-turn shake still to play
  float bounceLeft_ = 0;  // and of the current tool's bounce
  engine::Vec3 bounceBaseScale_{1, 1, 1};

  engine::Ref<engine::Image> image_;
  engine::Ref<engine::ParticleSystem> particle_;
  engine::Vec3 startPosition_;
  engine::Vec3 startRotation_;
  bool held_ = false;                    // out of its slot under the finger, between drag start and release
  std::vector<std::string_view> loops_;  // started by this tool and not stopped since
  float loopsFor_ = 0;                   // seconds since the first of them started
  bool onHair_ = false;                  // the razor touched a leg in this drag: no more start hum
  bool carried_ = false;                 // picked up by a tap
  bool following_ = false;               // the press now down moves the carried tool
  bool pressPutBack_ = false;            // the press now down put the tool back: its click picks up nothing
  float workLeft_ = 0;                   // seconds of a tap's work still to do
};

}  // namespace game
