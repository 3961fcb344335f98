#pragma once
// The third treatment: two hairy legs, each shaved (long hair to stubble), waxed (the stubble
// fades as the wax rises), stripped (a strip goes on each leg and is pulled off with the wax)
// and creamed (red dots show while the cream goes on and fade away with it). Every step is
// done on the right and on the left leg; the mode moves on when both are done.
//
// A tool's staying list passes each step's operation the leg area it touches. The right leg's
// areas bear the names of the right leg's pictures; any other area, or none, means the left leg. With the
// template's opacities the razor and the wax take 101 calls per leg and the cream 51.

#include <string>

#include "game/treatments/TreatmentView.h"

namespace game {

class LegSpaView : public TreatmentView {
 public:
  engine::Image* rightLegLongHair = nullptr;  // opaque
  engine::Image* leftLegLongHair = nullptr;
  engine::Image* rightLegShortHair = nullptr;  // the stubble, transparent
  engine::Image* leftLegShortHair = nullptr;
  engine::Image* rightLegWax = nullptr;  // transparent
  engine::Image* leftLegWax = nullptr;
  engine::Image* rightLegStrip = nullptr;  // transparent
  engine::Image* leftLegStrip = nullptr;
  engine::Image* redDots = nullptr;        // their look before the cream is the template's
  engine::Image* rightLegCream = nullptr;  // transparent
  engine::Image* leftLegCream = nullptr;
  engine::GameObject* razorLegPos = nullptr;  // where the hand points, per step
  engine::GameObject* waxLegPos = nullptr;
  engine::GameObject* stripLegPos = nullptr;
  engine::GameObject* creamLegPos = nullptr;

  // The world height the pulled strips fly to at the least: below the bottom of the 16:9 view
  // (-5); on a taller view they fly lower, until the whole strip is out of sight.
  static constexpr int STRIP_GONE_Y = -8;

  const ScreenTraits& traits() const override;

  // Each treats the leg of the touched area (see above).
  void onRazorMode(engine::GameObject* leg);
  void onWaxMode(engine::GameObject* leg);
  void onStripMode(engine::GameObject* leg);
  void onCreamMode(engine::GameObject* leg);
  // Pulls off the strips that are on, each with its leg's wax; started by name by the strip tool
  // when it is let go after it was taken out of its slot.
  engine::Routine removeStrips();
  // Whether a strip is on a leg and has not been pulled off yet.
  bool stripWaitingToComeOff() const;
  // The world height a strip flies to so that no part of it shows on the current view.
  float stripGoneY(const engine::Image& strip) const;
  void showHandGuide() override;

  static void describe(engine::Describe<LegSpaView>& d);

 private:
  // Fades the creams and the red dots out, then shows the Next button.
  engine::Routine removeCream();
  // Whether the leg area bears this right-leg picture's name (an unset picture names nothing).
  static bool isRightLeg(const engine::Image* rightPicture, const engine::GameObject* leg);
  // The area's name for the log; empty for none.
  static std::string legName(const engine::GameObject* leg);
  // Moves a strip that is on off the screen with its sound and clears the wax of its leg; true
  // when it did. A strip pulled once stays pulled.
  bool pullStrip(engine::Image* strip, bool& pulled, engine::Image* wax, const char* waxField);
  static bool isOn(const engine::Image* strip, bool pulled) {
    return strip && !pulled && alphaOf(*strip) == 1;
  }

  bool rightStripPulled_ = false;
  bool leftStripPulled_ = false;
};

}  // namespace game
