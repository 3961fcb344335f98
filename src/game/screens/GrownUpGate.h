#pragma once
// The grown-ups' gate: before a link leaves the game, a popup asks for four digits that it
// shows only in words, in the game's language ("seven, two, nine, four") and then the tick. A child who
// cannot read does not get through by chance: a wrong key shakes the typed row, tints it and
// plays a soft sound, then starts over with new digits; the third wrong answer closes the popup,
// dropping the link. A gate answers only the action it was opened for: while one is up, no other
// can take it over. The cross and the back key close it too. While
// it is up it takes every press and the back key: nothing of the screen below reacts.
//
// The digits come from a generator of the gate's own (engine::SecretDigits), never from the
// game's seeded random numbers; what this class adds is how they are put in words.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class SecretDigits;
class Strings;
class Text;
class World;
}  // namespace engine

namespace game {

// Puts the gate in front of the world's links when the build settings ask for it. Its digits
// come from `digits`; none: fresh from the system's entropy at every opening.
void installLinkGate(engine::World& world, std::shared_ptr<engine::SecretDigits> digits = nullptr);

class GrownUpGate : public engine::Component {
 public:
  engine::Text* question = nullptr;  // the digits in words
  engine::Text* typed = nullptr;     // what was typed so far

  static constexpr const char* POPUP = "pieces/GrownUpGate.json";
  static constexpr int DIGITS = 4;
  static constexpr int TRIES = 3;
  // A wrong key: the typed row shakes this long, this far (reference pixels) either way, in the
  // wrong colour; the keys wait meanwhile.
  static constexpr float SHAKE_TIME = 0.45f;
  static constexpr float SHAKE_PIXELS = 14;
  static constexpr float SHAKES_PER_SECOND = 9;

  // The popup over whatever is on show, waiting for an answer; `pass` carries the action on.
  // Null when the popup cannot be built, and when a gate is up already: that one keeps its own
  // action, and this one is dropped. `digits` none: fresh from the system's entropy.
  static GrownUpGate* open(engine::World& world, std::function<void()> pass,
                           std::shared_ptr<engine::SecretDigits> digits = nullptr);

  // The digits installLinkGate set up for the world's links, for the game's other grown-up
  // checks (saving a photo): the run's own in a scripted run. None before any installation.
  static std::shared_ptr<engine::SecretDigits> installedDigits();

  void onDigit(int digit);
  void onTick();
  void onClose();

  const std::vector<int>& answer() const { return answer_; }
  int wrongAnswers() const { return wrong_; }
  // Whether the row still shakes after a wrong key (the keys wait).
  bool shaking() const { return shakeLeft_ > 0; }
  // The digits in the language's words ("gate.digit.0" ... joined by "gate.separator"), and
  // the whole question ("gate.question" with them in place of "{digits}").
  static std::string inWords(const std::vector<int>& digits, const engine::Strings& strings);
  static std::string questionText(const std::vector<int>& digits, const engine::Strings& strings);
  static std::string digitKey(int digit);

  static void describe(engine::Describe<GrownUpGate>& d);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void newQuestion();
  void wrongKey();
  void wrongAnswer();
  void showTyped(const std::vector<int>& digits);
  void shake(float dt);

  void opening(std::shared_ptr<engine::SecretDigits> digits);

  std::function<void()> pass_;
  std::shared_ptr<engine::SecretDigits> digits_;
  std::vector<int> answer_, typed_;
  int wrong_ = 0;
  bool closing_ = false;
  float shakeLeft_ = 0;
  float rowX_ = 0;  // the typed row's own place, restored
  engine::Color rowColor_{0.357f, 0.227f, 0.369f, 1};
};

}  // namespace game
