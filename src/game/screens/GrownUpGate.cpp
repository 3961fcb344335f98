/*
 * Asks a question in words, whose answer is typed in digits, and runs a stored action only once
 * the full answer is confirmed with the tick. open() builds the popup, hands it the action and
 * draws the first question. A wrong key or early tick starts a shake that blocks typing; when it
 * ends, wrongAnswer() asks anew or closes the gate. Links reach the same popup through the gate
 * that installLinkGate() sets, and both share one source of digits.
 */
#include "game/screens/GrownUpGate.h"

#include <cmath>
#include <memory>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/SecretDigits.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"

namespace game {

namespace {

constexpr float PI = 3.14159265f;
const engine::Color WRONG_COLOR{0.91f, 0.376f, 0.541f, 1};  // deep pink, #E8608A

// Held by the world's links through a unique_ptr, with a plain reference back to the world, which
// must outlive it.
class GateForLinks : public engine::LinkGate {
 public:
  GateForLinks(engine::World& world, std::shared_ptr<engine::SecretDigits> digits)
      : world_(world), digits_(std::move(digits)) {}
  // The address plays no part in the question. If a gate is already up, open() drops `pass` and
  // the link is not followed.
  void ask(const std::string& /*url*/, std::function<void()> pass) override {
    GrownUpGate::open(world_, std::move(pass), digits_);
  }

 private:
  engine::World& world_;
  std::shared_ptr<engine::SecretDigits> digits_;
};

// One source for the whole process, null until installLinkGate() runs; a later install replaces
// it.
std::shared_ptr<engine::SecretDigits>& installed() {
  static std::shared_ptr<engine::SecretDigits> digits;
  return digits;
}

}  // namespace

std::shared_ptr<engine::SecretDigits> GrownUpGate::installedDigits() { return installed(); }

void installLinkGate(engine::World& world, std::shared_ptr<engine::SecretDigits> digits) {
  if (!digits) digits = engine::SecretDigits::fromEntropy();
  // Copied before the move below, and kept even when links have no gate, because saving a photo
  // asks through installedDigits() too.
  installed() = digits;
  if (BuildSettings::of(world).grownUpGate)
    world.links().setGate(std::make_unique<GateForLinks>(world, std::move(digits)));
  else
    world.links().setGate(nullptr);
}

void GrownUpGate::describe(engine::Describe<GrownUpGate>& d) {
  d.field("question", &GrownUpGate::question);
  d.field("typed", &GrownUpGate::typed);
  d.operation("OnDigit", &GrownUpGate::onDigit);
  d.operation("OnTick", &GrownUpGate::onTick);
  d.operation("OnClose", &GrownUpGate::onClose);
}

// Returns null, without ever calling `pass`, when a gate is already up or the popup cannot be
// built. Otherwise the world owns the popup, and the pointer is good only until the gate closes.
// Null `digits` are replaced by a fresh source.
GrownUpGate* GrownUpGate::open(engine::World& world, std::function<void()> pass,
                               std::shared_ptr<engine::SecretDigits> digits) {
  if (world.findFirst<GrownUpGate>()) {
    // The grown-up answers the question she asked for: nothing else may ride on her answer.
    engine::Log::info("gate: up for another action; this one is dropped");
    return nullptr;
  }
  std::vector<std::string> errors;
  const auto layout = world.layouts().load(POPUP, errors);
  for (const std::string& e : errors) engine::Log::error(e);
  engine::GameObject* popup = layout ? world.instantiate(*layout) : nullptr;
  GrownUpGate* gate = popup ? popup->getComponent<GrownUpGate>() : nullptr;
  if (!gate) {
    // Without its gate no link leaves: the safe way to fail.
    engine::Log::error("link: the grown-ups' gate cannot be shown; the link stays closed");
    // A popup built without the gate component has nothing to close it from here, so it is not
    // left on the screen.
    if (popup) world.destroy(*popup);
    return nullptr;
  }
  gate->pass_ = std::move(pass);
  gate->opening(digits ? std::move(digits) : engine::SecretDigits::fromEntropy());
  return gate;
}

// `digits` must not be null. The source is told of the opening before the first draw.
void GrownUpGate::opening(std::shared_ptr<engine::SecretDigits> digits) {
  digits_ = std::move(digits);
  digits_->opening();
  newQuestion();
}

std::string GrownUpGate::digitKey(int digit) {
  // The remainder keeps its sign in C++, hence the second step: -1 gives 9, and 12 gives 2.
  return "gate.digit." + std::to_string(((digit % 10) + 10) % 10);
}

std::string GrownUpGate::inWords(const std::vector<int>& digits, const engine::Strings& strings) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i) out += strings.get("gate.separator");
    out += strings.get(digitKey(digits[i]));
  }
  return out;
}

std::string GrownUpGate::questionText(const std::vector<int>& digits, const engine::Strings& strings) {
  return engine::Strings::fill(strings.get("gate.question"), {{"digits", inWords(digits, strings)}});
}

void GrownUpGate::awake() {
  engine::Log::info("gate: shown");
  world().setModal(gameObject(), true, this);
}

void GrownUpGate::start() {
  // Built without open() (a layout that holds the popup): it still asks before anything passes.
  if (!digits_) opening(engine::SecretDigits::fromEntropy());
}

void GrownUpGate::update() {
  if (world().input().keyDown(engine::Key::Back)) {
    onClose();
    return;
  }
  if (shakeLeft_ > 0) shake(world().deltaTime());
}

// The swing fades evenly: halfway through SHAKE_TIME it reaches half of SHAKE_PIXELS. Place and
// colour go back to what wrongKey() saved before wrongAnswer() runs, since that may close the
// gate. Without a typed row only the time is counted, so tries are still used up.
void GrownUpGate::shake(float dt) {
  shakeLeft_ -= dt;
  if (!typed) {
    if (shakeLeft_ <= 0) wrongAnswer();
    return;
  }
  engine::Transform& row = typed->gameObject().transform();
  engine::Vec3 at = row.localPosition();
  if (shakeLeft_ > 0) {
    const float t = SHAKE_TIME - shakeLeft_;
    at.x = rowX_ + SHAKE_PIXELS * (shakeLeft_ / SHAKE_TIME) * std::sin(t * SHAKES_PER_SECOND * 2 * PI);
    row.setLocalPosition(at);
    return;
  }
  shakeLeft_ = 0;
  at.x = rowX_;
  row.setLocalPosition(at);
  typed->color = rowColor_;
  wrongAnswer();
}

// Without a digit source the answer stays empty, and onTick() refuses an empty answer.
void GrownUpGate::newQuestion() {
  answer_.clear();
  typed_.clear();
  if (digits_) answer_ = digits_->draw(DIGITS);
  if (question) question->text = questionText(answer_, world().resources().strings());
  showTyped(typed_);
}

// Digits not typed yet show as underscores: were DIGITS 3, then 4 and 2 would give "4 2 _".
void GrownUpGate::showTyped(const std::vector<int>& digits) {
  if (!typed) return;
  std::string out;
  for (int i = 0; i < DIGITS; ++i) {
    if (i) out += ' ';
    out += i < int(digits.size()) ? char('0' + digits[size_t(i)]) : '_';
  }
  typed->text = out;
}

// wrong_ counts over the gate's whole life and is not reset by a new question.
void GrownUpGate::wrongAnswer() {
  if (++wrong_ >= TRIES) {
    engine::Log::info("gate: closed after " + std::to_string(TRIES) + " wrong answers");
    onClose();
    return;
  }
  newQuestion();
}

void GrownUpGate::wrongKey() {
  // A second start during a shake would save the shifted place and the pink as the row's own, and
  // they would then stay.
  if (shakeLeft_ > 0) return;
  shakeLeft_ = SHAKE_TIME;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("gateWrong");
  if (!typed) return;
  rowX_ = typed->gameObject().transform().localPosition().x;
  rowColor_ = typed->color;
  typed->color = WRONG_COLOR;
}

void GrownUpGate::onDigit(int digit) {
  if (closing_ || shakeLeft_ > 0) return;
  // Each key is checked at once, so typed_ is always a correct beginning of the answer. The length
  // is tested before answer_ is indexed, and an extra key after a full answer counts as wrong. For
  // 4 7 2, typing 4 then 9 shows the 9 from a copy while typed_ keeps only the 4.
  if (digit < 0 || digit > 9 || typed_.size() >= answer_.size() || digit != answer_[typed_.size()]) {
    // The row shows the key that was wrong while it shakes.
    if (digit >= 0 && digit <= 9 && typed_.size() < answer_.size()) {
      std::vector<int> shown = typed_;
      shown.push_back(digit);
      showTyped(shown);
    }
    wrongKey();
    return;
  }
  typed_.push_back(digit);
  showTyped(typed_);
}

void GrownUpGate::onTick() {
  if (closing_ || shakeLeft_ > 0) return;
  // The size test matters when no question was drawn: two empty lists would compare equal and
  // pass.
  if (answer_.size() != size_t(DIGITS) || typed_ != answer_) {
    wrongKey();
    return;
  }
  engine::Log::info("gate: passed");
  closing_ = true;
  // Moved to a local first, so the action does not depend on the gate that is destroyed before it
  // runs. closing_ keeps a second tick from running it again.
  auto pass = std::move(pass_);
  world().destroy(gameObject());
  if (pass) pass();
}

// Reached by the cross, the back key and the last wrong answer; closing_ makes a repeated call
// harmless. The action is released without being run.
void GrownUpGate::onClose() {
  if (closing_) return;
  closing_ = true;
  engine::Log::info("gate: closed; the link stays closed");
  pass_ = nullptr;
  world().destroy(gameObject());
}

}  // namespace game
