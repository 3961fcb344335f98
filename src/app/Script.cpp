#include "app/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <cerrno>
#include <sstream>

#include "engine/ui/Ui.h"

namespace app {

namespace {

constexpr double DEFAULT_DRAG_SECONDS = 0.5;
// Sets how finely a drag is cut: the default 0.5 s gives 15 moves.
constexpr double DRAG_STEPS_PER_SECOND = 30;
// A finger's stroke, not a day: longer would make millions of moves.
constexpr double MAX_DRAG_SECONDS = 60;
// Frame times are sums of float steps; an event is due once the clock is this close.
constexpr double DUE_EPSILON = 1e-6;

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A plain decimal number ("2", "0.5", "-1e3"). strtod, as the browser's C++ library has no
// floating-point from_chars; only digits, signs, a point and an exponent reach it (no spaces,
// hex, "inf" or "nan"), and the program never sets a locale, so it reads a point.
bool number(const std::string& text, double& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' &&
        c != 'E')
      return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// The name becomes a file name: no slash or backslash gets through, and refusing a leading dot
// rules out ".." and hidden files.
bool validName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

struct LineReader {
  const std::vector<std::string>& w;
  std::string error;

  bool seconds(size_t i, const char* what, double& out) {
    if (i >= w.size() || !number(w[i], out) || out < 0) {
      error = std::string(what) + " needs a time in seconds of 0 or more";
      return false;
    }
    return true;
  }
  // "right-170" is 170 px in from the right edge: on the reference that is 1110, and it moves
  // with the edge at other shapes. The distance is 0 up to the reference's width (height).
  static bool fromEdge(const std::string& text, const char* nearName, const char* farName, double length,
                       double& out, int& edge) {
    for (int e : {-1, 1}) {
      const std::string name = e < 0 ? nearName : farName;
      const char sign = e < 0 ? '+' : '-';
      if (text.size() <= name.size() + 1 || text.compare(0, name.size(), name) != 0 ||
          text[name.size()] != sign)
        continue;
      double d;
      if (!number(text.substr(name.size() + 1), d) || d < 0 || d > length) return false;
      out = e < 0 ? d : length - d;
      edge = e;
      return true;
    }
    edge = 0;
    return number(text, out);
  }
  bool point(size_t i, const std::string& action, engine::Vec2& out, int& edgeX, int& edgeY) {
    double x, y;
    if (i + 1 >= w.size() || !fromEdge(w[i], "left", "right", engine::Canvas::REFERENCE_WIDTH, x, edgeX) ||
        !fromEdge(w[i + 1], "top", "bottom", engine::Canvas::REFERENCE_HEIGHT, y, edgeY)) {
      error = action + " needs X Y in reference pixels (X may be left+N or right-N, Y top+N or bottom-N)";
      return false;
    }
    if (x < REACH_LEFT || x > REACH_RIGHT || y < REACH_TOP || y > REACH_BOTTOM) {
      error = action + " " + w[i] + " " + w[i + 1] + " is off every screen (x -200 to 1480, y -120 to 840)";
      return false;
    }
    out = {float(x), float(y)};
    return true;
  }
  bool noMore(size_t i, const std::string& action) {
    if (i < w.size()) {
      error = "unexpected \"" + w[i] + "\" after " + action;
      return false;
    }
    return true;
  }
};

}  // namespace

std::optional<Script> Script::parse(std::string_view text, const std::string& fileName, std::string& error) {
  Script script;
  double cursor = 0;
  int lineNumber = 0;
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    ++lineNumber;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const auto w = words(raw);
    if (w.empty()) continue;
    LineReader r{w, {}};
    auto fail = [&](const std::string& message) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
      return std::nullopt;
    };

    size_t i = 0;
    double time = cursor;
    if (w[0] == "wait") {
      double s;
      if (!r.seconds(1, "wait", s) || !r.noMore(2, "wait")) return fail(r.error);
      cursor += s;
      continue;
    }
    if (w[0] == "at") {
      if (!r.seconds(1, "at", time)) return fail(r.error);
      if (time + DUE_EPSILON < cursor)
        return fail("at " + w[1] + " comes before the time already reached (" + seconds(cursor) + " s)");
      i = 2;
      if (i >= w.size()) return fail("at " + w[1] + " needs an action");
    }

    const std::string& action = w[i];
    ScriptEvent e;
    e.time = time;
    e.line = lineNumber;
    auto add = [&](ScriptEvent ev) { script.events_.push_back(std::move(ev)); };
    if (action == "press" || action == "move" || action == "release") {
      if (!r.point(i + 1, action, e.position, e.edgeX, e.edgeY) || !r.noMore(i + 3, action))
        return fail(r.error);
      e.type = action == "press"  ? ScriptEvent::Type::Press
               : action == "move" ? ScriptEvent::Type::Move
                                  : ScriptEvent::Type::Release;
      add(e);
    } else if (action == "drag") {
      engine::Vec2 from, to;
      int fromX = 0, fromY = 0, toX = 0, toY = 0;
      double seconds = DEFAULT_DRAG_SECONDS;
      if (!r.point(i + 1, action, from, fromX, fromY) || !r.point(i + 3, action, to, toX, toY)) {
        return fail("drag needs X1 Y1 X2 Y2 in reference pixels and an optional time in seconds");
      }
      // A stroke's moves lie between its ends, so both ends hold to the same edges.
      if (fromX != toX || fromY != toY) return fail("drag needs both its ends held to the same edges");
      e.edgeX = fromX;
      e.edgeY = fromY;
      if (i + 5 < w.size() &&
          (!r.seconds(i + 5, "drag", seconds) || seconds <= 0 || seconds > MAX_DRAG_SECONDS))
        return fail("drag needs a time in seconds above 0 and up to 60");
      if (!r.noMore(i + 6, action)) return fail(r.error);
      // A press, a steady stroke of moves, a release: what a finger does.
      const int steps = std::max(2, int(std::lround(seconds * DRAG_STEPS_PER_SECOND)));
      e.type = ScriptEvent::Type::Press;
      e.position = from;
      add(e);
      for (int s = 1; s <= steps; ++s) {
        const float f = float(s) / float(steps);
        e.type = ScriptEvent::Type::Move;
        e.time = time + seconds * s / (steps + 1);
        e.position = from + (to - from) * f;
        add(e);
      }
      e.type = ScriptEvent::Type::Release;
      e.time = time + seconds;
      e.position = to;
      add(e);
      time += seconds;
    } else if (action == "key") {
      if (i + 1 >= w.size()) return fail("key needs a key name: back or s");
      if (w[i + 1] == "back")
        e.key = engine::Key::Back;
      else if (w[i + 1] == "s")
        e.key = engine::Key::S;
      else
        return fail("unknown key \"" + w[i + 1] + "\" (back, s)");
      if (!r.noMore(i + 2, action)) return fail(r.error);
      e.type = ScriptEvent::Type::Key;
      add(e);
    } else if (action == "screenshot") {
      if (i + 1 >= w.size() || !validName(w[i + 1]))
        return fail("screenshot needs a file name of letters, digits, '.', '_' or '-'");
      if (!r.noMore(i + 2, action)) return fail(r.error);
      e.type = ScriptEvent::Type::Screenshot;
      e.name = w[i + 1];
      if (e.name.size() < 4 || e.name.compare(e.name.size() - 4, 4, ".png") != 0) e.name += ".png";
      add(e);
    } else if (action == "quit") {
      if (!r.noMore(i + 1, action)) return fail(r.error);
      e.type = ScriptEvent::Type::Quit;
      add(e);
    } else {
      return fail("unknown action \"" + action +
                  "\" (press, move, release, drag, key, screenshot, quit, wait)");
    }
    cursor = time;
  }
  return script;
}

std::optional<Script> Script::load(const std::filesystem::path& file, std::string& error) {
  // Opened without blocking, so a named pipe with no writer cannot hold the start; what it is
  // and how big is asked of the open file itself, so nothing can change between look and read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = file.string() + ": cannot read the script";
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = file.string() + ": cannot read the script";
  } else if (!S_ISREG(st.st_mode)) {
    error = file.string() + ": not a script file (a folder, a device or a pipe)";
  } else if (st.st_size > MAX_FILE_BYTES) {
    error = file.string() + ": the script is " + std::to_string(st.st_size) + " bytes, more than the " +
            std::to_string(MAX_FILE_BYTES) + " a script may have";
  } else {
    // Read up to one byte past the cap: a file that grew since fstat is refused, not cut.
    text.resize(size_t(MAX_FILE_BYTES) + 1);
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) error = file.string() + ": cannot read the script";
        break;
      }
      got += size_t(n);
    }
    text.resize(got);
    if (error.empty() && got > size_t(MAX_FILE_BYTES))
      error = file.string() + ": the script grew past the " + std::to_string(MAX_FILE_BYTES) +
              " bytes a script may have";
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return parse(text, file.string(), error);
}

// Stops at the first event not yet due, so a long frame may return several at once and the rest
// wait for a later call.
std::vector<ScriptEvent> Script::take(double time) {
  std::vector<ScriptEvent> due;
  while (next_ < events_.size() && events_[next_].time <= time + DUE_EPSILON) due.push_back(events_[next_++]);
  return due;
}

// Example: a 1600 x 720 view has scale 1 and 320 extra pixels of width. "right-170" arrives as x
// 1110 with edgeX 1, moves by 160 to 1270, and comes out at 800 + (1270 - 640) = 1430, again 170
// from the right edge.
engine::Vec2 referenceToScreen(engine::Vec2 reference, int viewWidth, int viewHeight, int edgeX, int edgeY) {
  // The safe area is centred in the view at the scale that keeps it whole.
  const float w = float(viewWidth), h = float(viewHeight);
  const float scale = std::min(w / engine::Canvas::REFERENCE_WIDTH, h / engine::Canvas::REFERENCE_HEIGHT);
  // An edge lies half the view's extra reference pixels beyond the safe area's.
  reference.x += float(edgeX) * (w / scale - engine::Canvas::REFERENCE_WIDTH) * 0.5f;
  reference.y += float(edgeY) * (h / scale - engine::Canvas::REFERENCE_HEIGHT) * 0.5f;
  // Offsets are taken from the centre, which both spaces share; y is subtracted because it runs
  // down in the reference and up on the screen.
  return {w * 0.5f + (reference.x - engine::Canvas::REFERENCE_WIDTH * 0.5f) * scale,
          h * 0.5f - (reference.y - engine::Canvas::REFERENCE_HEIGHT * 0.5f) * scale};
}

}  // namespace app
