/*
 * Runs the demo's celebration: each cheer is counted and logged, then plays its sounds, the
 * sparkles and a punch of the title. The button's path, celebrate, adds a click and an icon swap
 * and then joins cheer. References are checked before use, so a layout may leave them out. start
 * has to record the title's position before the first cheer moves it.
 */
#include "demo/DemoStage.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"

namespace app {

using namespace engine;

void DemoStage::describe(Describe<DemoStage>& d) {
  d.field("title", &DemoStage::title);
  d.field("sounds", &DemoStage::sounds);
  d.field("sparkles", &DemoStage::sparkles);
  d.field("buttonIcon", &DemoStage::buttonIcon);
  d.field("replayIcon", &DemoStage::replayIcon);
  d.field("clickClip", &DemoStage::clickClip);
  d.field("cheerClip", &DemoStage::cheerClip);
  d.field("sparkleClip", &DemoStage::sparkleClip);
  d.operation("Celebrate", &DemoStage::celebrate);
  d.operation("Cheer", &DemoStage::cheer);
}

void DemoStage::start() {
  if (title) titleHome_ = title->transform().localPosition();
}

void DemoStage::celebrate() {
  if (sounds && clickClip) sounds->playOneShot(clickClip);
  if (buttonIcon && replayIcon) buttonIcon->overrideSprite = replayIcon;
  cheer();
}

void DemoStage::cheer() {
  ++cheers_;
  Log::info("demo: cheer " + std::to_string(cheers_));
  if (sounds) {
    if (cheerClip) sounds->playOneShot(cheerClip);
    // Overlaps the cheer at 0.7 of the source's own volume: a source at 0.5 plays it at 0.35.
    if (sparkleClip) sounds->playOneShot(sparkleClip, 0.7f);
  }
  if (sparkles) sparkles->play();
  if (title) {
    title->transform().setLocalPosition(titleHome_);
    tween::punchPosition(*title, {{"amount", Vec3{0, 26, 0}}, {"time", 1.1f}, {"islocal", true}});
  }
}

}  // namespace app
