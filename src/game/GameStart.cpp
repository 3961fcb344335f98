#include "game/GameStart.h"

#include <memory>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/SecretDigits.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/ads/AdsManager.h"
#include "game/core/NavigationManager.h"
#include "game/core/SettingKeys.h"
#include "game/dressup/Outfit.h"
#include "game/fx/TakeScreenshot.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/ParentsCorner.h"

namespace game {

namespace {

// Before the first screen is built: texts and voices take the language as they load.
void chooseLanguage(engine::World& world, const GameOptions& options) {
  engine::Resources& resources = world.resources();
  const std::string tag = engine::chooseLanguage(options.language, world.settings().get(keys::LANGUAGE),
                                                 options.deviceLocales, resources.strings().languages());
  if (tag != resources.strings().language() || options.announceLanguage) {
    std::string from;
    for (const std::string& l : options.deviceLocales) from += (from.empty() ? "" : ", ") + l;
    engine::Log::info("app: language " + tag + " (the device's: " + (from.empty() ? "none" : from) + ")");
  }
  resources.setLanguage(tag);
}

}  // namespace

void registerComponents() { registerGameComponents(); }

bool start(engine::World& world, const GameOptions& options) {
  BuildSettings::setFor(world, options.build);
  world.provide(
      std::make_shared<DeviceWishes>(DeviceWishes{options.deviceLocales, options.deviceCalmMotion}));
  chooseLanguage(world, options);
  ParentsChoices::applyStored(world);
  if (options.storeLinksAreWebPages) {
    // A bad pattern was said at set-up, in its one line of the settings' faults.
    const BuildSettings& build = BuildSettings::of(world);
    if (!build.storeWebPatternOk() || !world.links().setStoreWebPattern(build.storeWebPattern))
      world.links().refuseStoreLinks();
  }
  for (auto& [url, why] : BuildSettings::of(world).refusedLinks()) world.links().refuse(url, why);
  // The gate's digits: unguessable when played, repeatable from the seed in scripted and
  // headless runs (the monkey's included), so that their pictures and logs replay.
  installLinkGate(world, options.replayed ? engine::SecretDigits::fromSeed(options.seed) : nullptr);

  world.provide(std::make_shared<AdvertsForThisRun>(AdvertsForThisRun{options.noAds, options.adLog}));
  if (options.noAds) engine::Log::info("app: ads-free for this run (--no-ads)");
  if (!world.loadScene(options.scene)) {
    engine::Log::error("cannot start: the scene of build index " + std::to_string(options.scene) +
                       " did not load");
    return false;
  }
  // The developer's screenshot tool is no part of the game: only a developer's run has it.
  if (options.developer && !TakeScreenshot::addTo(world)) return false;
  // The pictures on screen now, then every other one while the loading screen shows: of the
  // characters' copies only the chosen one's are among them.
  if (options.firstStart) Outfit::deferOtherCharacters(world);
  return true;
}

engine::GameObject* screenOnShow(engine::World& world) {
  const NavigationManager* navigation = world.service<NavigationManager>();
  return navigation ? navigation->runningScene() : nullptr;
}

}  // namespace game
