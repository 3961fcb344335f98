#pragma once
// Every tray tool of the game, one row each: how it looks in the tray and in the hand, what it
// treats, what it sounds and sparkles. The area it touches goes to the screen's operations
// through its staying list. The one
// component that reads it is ApplicatorListener; a new tool is a new row here (and its tag in
// Utils, which the screens compare their steps against).

#include <string_view>

#include "game/core/GameScene.h"

namespace game {

// A picture at a resource path, shown at its natural size or at the object's own.
struct ToolLook {
  const char* sprite = nullptr;  // null: the picture stays as it is
  bool nativeSize = true;
};

// How the tool is turned and scaled while held; the tray pose is the layout's.
enum class ToolPose {
  Plain,   // as in the tray
  Ice,     // a little smaller in the hand
  Picker,  // the tweezers and the pimple remover: bigger, turned to face the other way
};

// Where a tool's sparkles come from when a contact starts them: none, its own effect (found at
// creation), or its own effect with the first child's as the fallback.
enum class ToolSparkles { None, Own, OwnOrFirstChild };

struct ToolRow {
  const char* tag;     // the tool's tag, which is its mode name
  const char* treats;  // the tag of the areas it reacts to
  ToolLook held = {};  // shown from the drag's start
  ToolPose heldPose = ToolPose::Plain;
  ToolLook tray = {};  // shown again at its release
  // A sound source by SoundManager name, started by a touch in its step and stopped at the
  // release; `moveLoop` hums while the tool moves, until its first touch in that drag.
  const char* loop = nullptr;
  const char* moveLoop = nullptr;
  const char* touchSound = nullptr;  // a one-shot by SoundManager name, at each touch
  ToolLook touchLook = {};           // shown at a touch
  ToolSparkles touchSparkles = ToolSparkles::None;
  bool sparklesWhileHeld = false;     // its own effect plays from the drag's start
  bool sparklesWhileStaying = false;  // own or first child's, at every step of a contact
  bool leaveEnds = false;             // the end of a solid contact fires its exit list and stops the sparkles
  bool releasePeelsStrips = false;    // a release after a drag peels the strips that are on
};

// The row of a tag, compared exactly; null for a tag that is no tool.
const ToolRow* toolRow(std::string_view tag);

}  // namespace game
