#pragma once
// The second treatment: stray eyebrow hairs, pimples, marks on the skin and black heads on the
// nose, treated in that order with tweezers, a pimple remover, a face mask brush and a nose
// strip. The tools' contact events call the four mode operations (bound to contact-continues:
// one call per physics step). A hair goes at its first pluck and a pimple at its first touch;
// the mask takes 101 calls to paint, then fades away with the marks; the nose strip works for
// 5.5 s under a running clock.

#include <vector>

#include "engine/time/Routine.h"
#include "game/treatments/TreatmentView.h"

namespace engine {
class BoxCollider;
}

namespace game {

class FaceSpaView : public TreatmentView {
 public:
  std::vector<engine::GameObject*> eyeBrows;  // the stray hairs, 8: a box collider, a preset, a wiggle
  std::vector<engine::GameObject*> pimples;   // 10: an image at alpha 1, a box collider, a preset
  std::vector<engine::GameObject*> pimplesHandPoint;  // hand markers over the pimples, hidden
  engine::Image* mask = nullptr;                      // transparent; the brush paints it on
  engine::Image* scar = nullptr;                      // the skin marks, opaque; go with the mask
  engine::GameObject* blackHead = nullptr;            // on the nose, shown
  engine::GameObject* noseStrip = nullptr;            // hidden
  engine::GameObject* clock = nullptr;                // hidden; shown while the strip works
  engine::GameObject* secondsHand = nullptr;
  engine::Image* lips = nullptr;                 // the plain mouth or the smile
  engine::GameObject* eyeBrowFacePos = nullptr;  // where the hand points, per step
  engine::GameObject* maskFacePos = nullptr;
  engine::GameObject* blackHeadFacePos = nullptr;

  static constexpr float secondsToDegrees = 6.0f;  // a seconds hand's turn per second
  static constexpr int HAIRS = 8;
  static constexpr int PIMPLES = 10;
  static constexpr float NOSE_STRIP_WORKS_FOR = 5.5f;  // until HideClock
  // Then it peels off, up and away with the black heads on it (its first child's picture).
  static constexpr float STRIP_PEEL_TIME = 0.9f;
  static constexpr const char* PLAIN_MOUTH = "Character/lips";
  static constexpr const char* SMILE_SPRITE = "Character/Smile";

  const ScreenTraits& traits() const override;

  // `collision` is the tool's own collider: the first hair it touches is plucked.
  void onTweezerMode(engine::BoxCollider* collision);
  // `collision` is the tool's own collider: the first pimple it touches goes.
  void onPimpleRemoverMode(engine::BoxCollider* collision);
  void onMaskMode();
  void onNoseStripMode();
  void showHandGuide() override;

  // The seconds hand's angle about z, in degrees, at a time of day in seconds: -(t x 5 x 6),
  // one turn every 12 s.
  static float secondsHandAngle(float secondsOfDay);

  static void describe(engine::Describe<FaceSpaView>& d);

 protected:
  void update() override;
  void hideExtraGuides() override;

 private:
  void checkPimplesRemoved();
  engine::Routine removeScars();
  void hideClock();
  void hideNoseStrip();

  // Gives the mouth the sprite at `path`, at that sprite's natural size.
  void setMouth(const char* path);
  // Entry `index` of a template list, or null with an error when the template has too few.
  engine::GameObject* entry(const std::vector<engine::GameObject*>& list, size_t index,
                            const char* field) const;
  engine::Image* pimpleImage(size_t index) const;
};

}  // namespace game
