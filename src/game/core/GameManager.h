#pragma once
// The state that screens and tools share while the game runs (found as the world's service):
// the level picked last, the hot stone touched last, the pause flag the back key honours and
// the count of character screen visits. Nothing of it is stored between runs.

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class GameManager : public engine::Component {
 public:
  bool ShowDebugLogs = false;                // from the scene
  std::optional<std::string> selectedLevel;  // unset until the first level pick
  bool isGamePaused = false;
  bool roundFinished = false;     // the body spa's Next sets it; the character screen's finale takes it
  static inline int counter = 0;  // character screen builds this run

  // "GameManager >> " and the message, when ShowDebugLogs is on.
  void logDebug(std::string_view message) const;
  void logErrorDebug(std::string_view message) const;

  static void describe(engine::Describe<GameManager>& d);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
