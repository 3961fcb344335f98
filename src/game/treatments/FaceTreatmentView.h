#pragma once
// The first treatment: dry lips, dark circles, three wrinkles and a rash, treated in that order
// with a lip balm, a dark circle stick, a wrinkle cream and ice. The tools' contact events call
// the four mode operations, one small step per call (bound to contact-continues: one call per
// physics step). With the template's opacities steps 1 and 4 take 101 calls, each wrinkle 41
// and each eye's dark circle 51: the stick clears the circle of the eye whose area it touches.

#include <vector>

#include "game/treatments/TreatmentView.h"

namespace engine {
class BoxCollider;
}

namespace game {

class FaceTreatmentView : public TreatmentView {
 public:
  engine::Image* dryLips = nullptr;         // opaque; the lip balm fades it out
  engine::Image* normalLips = nullptr;      // transparent; fades in, then becomes the smile
  engine::Image* darkCircles = nullptr;     // under her right eye (the viewer's left)
  engine::Image* leftDarkCircle = nullptr;  // under her left eye; without it one picture holds both
  engine::Image* wrinkle1 = nullptr;        // each: a box collider, and a cream blob as first child
  engine::Image* wrinkle2 = nullptr;
  engine::Image* wrinkle3 = nullptr;
  engine::Image* rashIce = nullptr;
  std::vector<engine::GameObject*> wrinkleHandGuide;  // hand markers over the wrinkles, hidden
  engine::GameObject* lipsFacePos = nullptr;          // where the hand points, per step
  engine::GameObject* darkCircleFacePos = nullptr;
  engine::GameObject* rashFacePos = nullptr;

  static constexpr const char* SMILE_SPRITE = "Character/Smile";

  const ScreenTraits& traits() const override;

  void onLipBamMode();
  // `area` is the touched eye's area, named as its circle; any other clears the right eye's.
  void onDarkCircleMode(engine::GameObject* area);
  void onDarkCircleMode() { onDarkCircleMode(nullptr); }
  // `collision` is the cream tool's own collider: each wrinkle it touches advances.
  void onWrinkleCreamMode(engine::BoxCollider* collision);
  void onRashIceMode();
  void showHandGuide() override;

  static void describe(engine::Describe<FaceTreatmentView>& d);

 protected:
  void hideExtraGuides() override;

 private:
  // One wrinkle's share of a cream call.
  // `under` is the wrinkle the cream treats this call.
  void creamWrinkle(engine::Image* wrinkle, const engine::BoxCollider& cream, const char* field,
                    const engine::BoxCollider* under);
};

}  // namespace game
