#pragma once
// Scripted input: time-stamped lines that drive the game as a child's finger would, for
// screenshots and end-to-end tests. The format is in docs/scripting.md:
//
//   # drag the balm onto the lips
//   at 0.5 press 300 520
//   at 0.6 move 420 480
//   wait 0.3
//   release 700 400
//   at 2 screenshot dropped
//   at 2.5 quit
//
// Positions are reference pixels (1280 x 720) with the origin at the top left, as a person
// reads a screenshot; times are seconds of game time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Input.h"

namespace app {

struct ScriptEvent {
  enum class Type { Press, Move, Release, Key, Screenshot, Quit };
  double time = 0;
  Type type = Type::Press;
  engine::Vec2 position;  // reference pixels, origin top left
  engine::Key key = engine::Key::Other;
  std::string name;       // screenshot file name, ".png" included
  int line = 0;
};

class Script {
 public:
  // Null with "file:line: message" in error on the first bad line.
  static std::optional<Script> parse(std::string_view text, const std::string& fileName, std::string& error);
  static std::optional<Script> load(const std::filesystem::path& file, std::string& error);

  const std::vector<ScriptEvent>& events() const { return events_; }
  // The events due by time (each given once), in script order.
  std::vector<ScriptEvent> take(double time);
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;  // in time order
  size_t next_ = 0;
};

// Reference pixels with a top-left origin to pixels of a view of the given size with a
// bottom-left origin (the engine's screen coordinates).
engine::Vec2 referenceToScreen(engine::Vec2 reference, int viewWidth, int viewHeight);

}  // namespace app
