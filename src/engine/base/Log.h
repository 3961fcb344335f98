#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

// Process-wide log. Safe to call from any thread: the front end rasterises on
// worker threads. Sinks are called one line at a time, under the log's lock,
// so a sink must not log from inside write().
class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);
  static void addSink(LogSink* sink);
  static void removeSink(LogSink* sink);
  // Default true: "[info] text", "[warning] text", "[error] text" on stderr.
  static void setEcho(bool toStderr);

 private:
  friend class LogCapture;
  // Counted so nested captures restore echo only when the last one goes.
  static void silence(bool on);
};

// Collects every line while alive; tests read the log through it.
class LogCapture : public LogSink {
 public:
  explicit LogCapture(bool silenceEcho = true);
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void write(const LogLine& line) override;
  // Not locked: read it once the logging threads are done.
  const std::vector<LogLine>& lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view fragment) const;
  size_t count(LogLevel level) const;
  void clear();

 private:
  bool silenced_;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
