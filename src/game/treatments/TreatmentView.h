#pragma once
// The frame that the four treatment screens share: the first step at the start, a cheer 5 s in
// and every 15 s after (unless another voice sounded in the last few seconds), the praise of a
// finished step (hearts, a chime and a cheer), marking the current step's tool on each pointer release,
// draining a full progress bar after a step, the hand guide for 1.8 s, and the Next button. Each screen
// derives from it, says how it differs (ScreenTraits) and adds its own mode operations.
//
// Opacities, fill amounts and counters are floats compared exactly: the step counts of the
// screens follow from single-precision arithmetic.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/core/GameScene.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class TreatmentView : public engine::Component {
 public:
  // ---- Frame fields, set in the screen template ----------------------------------------------
  std::vector<engine::Image*> applicatorsList;  // the tray tools, each tagged with its step's mode
  engine::Image* progressBar = nullptr;         // drawn by fill amount, 0 empty to 1 full
  engine::GameObject* progressBarGO = nullptr;  // hidden when the fourth step is done
  engine::GameObject* handGuide = nullptr;      // hidden in the template
  engine::GameObject* nextButton = nullptr;     // hidden in the template
  engine::ParticleSystem* heartParticle = nullptr;

  // How a screen differs from the others.
  struct ScreenTraits {
    GameScene scene;             // the level this screen is
    std::string_view firstStep;  // the mode set at the start
    float firstDrainWait;        // ClearFillAmount's first wait
    bool advertOnNext;           // ShowGameStateAd(MAINMENU) before leaving
    enum class NextSound { None, ButtonClick, Cheer } nextSound;
    GameScene next;  // where the Next button leads
  };
  virtual const ScreenTraits& traits() const = 0;

  // The cheering voice: this long after the start, then again at this interval.
  static constexpr float FIRST_CHEER = 5.0f;
  static constexpr float CHEER_EVERY = 15.0f;

  // The current step: the mode of the tool whose turn it is, unset until the screen starts and
  // "" once the screen is done. The screen's tools, its worn outfit and its own operations read
  // it here; nothing outside the screen holds it.
  const std::optional<std::string>& step() const { return step_; }
  // Sets the step without the "step:" line that a step begun by the screen writes.
  void setStep(std::optional<std::string> step) { step_ = std::move(step); }
  // The treatment screen that `object` is on or inside (the nearest); null outside every one.
  static TreatmentView* around(const engine::GameObject& object);
  // The current step of the treatment screen around `object`; null outside a screen or before
  // its first step.
  static const std::string* stepAround(const engine::GameObject& object);

  // The tray tool of the current step as of the last release; null until the first release.
  engine::Image* currentApplicator() const { return currentApplicator_; }

  // Marks the current step's tool (its wiggle plays again) and starts a ClearFillAmount.
  void setCurrentModeIndication();
  // Shows the hand guide for the current step if its target is still untouched.
  virtual void showHandGuide() = 0;
  void nextButtonClick();

  // Adds a step's progress to the bar. The first add after a finished step starts the bar from
  // empty and ends its closing drain, so the bar shows the new step's own progress at once.
  void addFill(float amount);
  // Whether the bar still holds a finished step (full, its drain not yet run or ended).
  bool barHoldsFinishedStep() const { return drainOwed_; }

  static void describe(engine::Describe<TreatmentView>& d);

 protected:
  void start() override;
  void update() override;

  void startPlaySound();
  engine::Routine clearFillAmount();
  void disappearHand();
  // What DisappearHand hides besides the hand guide (the screen's extra markers).
  virtual void hideExtraGuides() {}

  // ---- Helpers for the screens' operations -------------------------------------------------
  // The mode of the current step ("" once the screen is done, and before it starts).
  std::string currentMode() const;
  void setMode(std::string_view mode);
  // Sets the bar. Exactly 1 marks a finished step, which the next release drains; any other
  // value is the current step's own progress and ends a drain under way.
  void setFill(float amount);
  // Whether `mode` is the step under way: a finished step's operation does nothing more, so a
  // tool that rests on its area completes the step once.
  bool inStep(std::string_view mode) const;
  // A finished step's praise, once per step: the hearts burst, the chime and a cheering voice
  // (which waits for a voice that sounds, SoundManager).
  void playHearts();
  // Shows handGuide over a marker and hides it again after 1.8 s.
  void showHandAt(const engine::GameObject* marker);
  void scheduleHandHiding();
  // Reports an unset template reference as an error; true when it is set.
  bool need(const void* reference, std::string_view field) const;

  // Switching a picture's hint preset (its ActionManager) on or off.
  static void switchPreset(engine::Image& picture, bool on);
  // A treated picture's hint ends with the touch that treats it, at its own size.
  static void settle(engine::Image& picture);

  // White with the opacity `alpha`, as every colour the screens write.
  static void setAlpha(engine::Image& image, float alpha);
  static float alphaOf(const engine::Image& image);

 private:
  std::optional<std::string> step_;
  engine::Image* currentApplicator_ = nullptr;
  bool drainOwed_ = false;
  bool praiseOwed_ = false;  // a step is done and its hearts are still to come
};

}  // namespace game
