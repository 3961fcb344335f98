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
// Positions are reference pixels with the safe area's top-left corner at (0, 0), as a person
// reads a 1280 x 720 screenshot; at other view shapes the same point lands on the same spot of
// the safe area, and points up to the widest (21:9) and tallest (4:3) view's edges, x from -200
// to 1480 and y from -120 to 840, reach the parts of the view beyond it. Times are seconds of
// game time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Input.h"

namespace app {

// How far script points may reach: the edges of a 21:9 and of a 4:3 view, in reference pixels.
constexpr double REACH_LEFT = -200, REACH_RIGHT = 1480, REACH_TOP = -120, REACH_BOTTOM = 840;

struct ScriptEvent {
  enum class Type { Press, Move, Release, Key, Screenshot, Quit };
  double time = 0;
  Type type = Type::Press;
  engine::Vec2 position;  // reference pixels, origin top left, as on the 1280 x 720 reference
  // Which edge of the view a point holds to, as an anchored object does: -1 the left (top) edge,
  // 1 the right (bottom) one, 0 the safe area. Written "right-170" in a script.
  int edgeX = 0, edgeY = 0;
  engine::Key key = engine::Key::Other;
  std::string name;  // screenshot file name, ".png" included
  int line = 0;
};

class Script {
 public:
  // Null with "file:line: message" in error on the first bad line.
  static std::optional<Script> parse(std::string_view text, const std::string& fileName, std::string& error);
  // Only a regular file of at most MAX_FILE_BYTES is read: a folder, a device (/dev/zero), a
  // pipe or a larger file is refused with one line naming it.
  static std::optional<Script> load(const std::filesystem::path& file, std::string& error);
  // Sixty times the longest script the game ships (its tour, 35 KB).
  static constexpr long long MAX_FILE_BYTES = 2 * 1024 * 1024;

  const std::vector<ScriptEvent>& events() const { return events_; }
  // The events due by time (each given once), in script order.
  std::vector<ScriptEvent> take(double time);
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;  // in time order
  size_t next_ = 0;
};

// Reference pixels (the safe area's top-left at the origin, y down) to pixels of a view of the
// given size with a bottom-left origin (the engine's screen coordinates). Points beyond a
// narrower view come out beyond its edges.
// A point held to an edge (edgeX, edgeY as in ScriptEvent) moves with that edge of the view,
// keeping its distance to it from the reference.
engine::Vec2 referenceToScreen(engine::Vec2 reference, int viewWidth, int viewHeight, int edgeX = 0,
                               int edgeY = 0);

}  // namespace app
