#pragma once
// The last treatment: a mask painted on the body, wiped off with a towel, four hot stones laid
// on their spots (they steam, then are taken away) and oil poured on the skin, which a pair of
// massage hands then rubs in while the child holds them (the Drag component on the hands).
// The mask and towel take 101 calls each from the template's opacities, every new stone adds
// 0.2 to the bar, and the oil step is done at its first touch.

#include <vector>

#include "game/treatments/TreatmentView.h"

namespace game {

class BodySpaView : public TreatmentView {
 public:
  engine::Image* bodyMask = nullptr;   // transparent in the template
  std::vector<engine::Image*> stones;  // the four stones at their spots, transparent
  engine::Image* hint1 = nullptr;      // a marker per stone spot, hidden
  engine::Image* hint2 = nullptr;
  engine::Image* hint3 = nullptr;
  engine::Image* hint4 = nullptr;
  engine::ParticleSystem* smokeParticle = nullptr;     // steam from the laid stones
  engine::Image* oil = nullptr;                        // scale (0, 0) until the oil step
  engine::GameObject* massageHands = nullptr;          // carry the Drag component
  engine::GameObject* massageHandsEndPoint = nullptr;  // the height the hands move to
  engine::Image* swipe = nullptr;                      // the swipe hint, hidden
  engine::GameObject* maskBodyPos = nullptr;           // where the hand guide points, per step
  engine::GameObject* towelBodyPos = nullptr;
  engine::GameObject* stoneBodyPos = nullptr;
  engine::GameObject* oilBodyPos = nullptr;

  // The object names of the stone spots, in the order of `stones` and the hints.
  static constexpr const char* STONE_SPOTS[4] = {"Stone1", "Stone2", "Stone3", "Stone4"};
  static constexpr float REMOVE_STONES_AFTER = 2.0f;
  static constexpr float MASSAGE_HANDS_AFTER = 1.0f;
  static constexpr float HANDS_MOVE_TIME = 1.1f;

  const ScreenTraits& traits() const override;

  void onBodyMaskMode();
  void onTowelMode();
  // Lays the stone of the spot the stone tool touches (passed by its staying list).
  void onStoneMode(engine::GameObject* spot);
  void onOilMode();
  // The massage's end, the last step's: the bar goes, Next shows, and the hearts burst with
  // their chime and cheer as every other step's do.
  void massageDone();
  void showHandGuide() override;

  static void describe(engine::Describe<BodySpaView>& d);

 protected:
  void removeStones();
  void moveMassageHands();

 private:
  engine::Image* stone(size_t index) const { return index < stones.size() ? stones[index] : nullptr; }
  engine::Image* hint(size_t index) const;
  bool allStonesLaid() const;
  void showStoneHints();
};

}  // namespace game
