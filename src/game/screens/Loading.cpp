#include "game/screens/Loading.h"

#include "engine/base/Links.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/core/BuildSettings.h"

namespace game {

void Loading::describe(engine::Describe<Loading>& d) {
  d.operation("OnOkClicked", &Loading::OnOkClicked);
  d.operation("OnPrivacyClick", &Loading::OnPrivacyClick);
}

void Loading::start() {
  engine::StoredSettings& settings = world().settings();
  if (settings.getInt(CONSENT_KEY, 0) == 1) {
    world().loadScene(GAME_SCENE_INDEX);
    return;
  }
  // The popup is part of the layout and simply waits.
  if (!settings.hasKey(CONSENT_KEY)) settings.setInt(CONSENT_KEY, 0);
}

void Loading::OnOkClicked() {
  world().settings().setInt(CONSENT_KEY, 1);
  world().loadScene(GAME_SCENE_INDEX);
}

void Loading::OnPrivacyClick() {
  world().links().open(BuildSettings::current().privacyPolicyUrl);
}

}  // namespace game
