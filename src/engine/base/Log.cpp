/*
 * Takes lines from any thread through one mutex-guarded state: each is echoed to stderr if
 * allowed, then handed to the registered sinks in the order they were added. A LogCapture is
 * itself a sink, registered from construction to destruction, with a second mutex for its stored
 * lines. Locks are taken log first, capture second, because write() calls the sinks while it holds
 * the log's mutex.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  bool echo = true;
  // Kept apart from echo, so setEcho() during a capture is remembered and takes effect once this
  // is back to 0.
  int silencers = 0;
};

// Function-local so logging from other static initialisers is safe.
LogState& state() {
  static LogState s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.echo && s.silencers == 0) {
    // A string_view need not end in a zero byte, so the length is passed as the precision, which
    // printf requires to be an int.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
  }
  for (LogSink* sink : s.sinks) sink->write(line);
}

void Log::addSink(LogSink* sink) {
  if (sink == nullptr) return;
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // A sink added twice is stored once, so it gets each line once and a single removeSink()
  // detaches it.
  if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end()) s.sinks.push_back(sink);
}

// Waits for a write() in progress, which holds the same mutex through its sink loop, so the caller
// may destroy the sink after this returns. A pointer that was not added changes nothing.
void Log::removeSink(LogSink* sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::setEcho(bool toStderr) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = toStderr;
}

void Log::silence(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.silencers += on ? 1 : -1;
}

LogCapture::LogCapture(bool silenceEcho) : silenced_(silenceEcho) {
  if (silenced_) Log::silence(true);
  Log::addSink(this);
}

LogCapture::~LogCapture() {
  Log::removeSink(this);
  if (silenced_) Log::silence(false);
}

void LogCapture::write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

const std::vector<LogLine>& LogCapture::lines() const { return lines_; }

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const LogLine& line : lines_) out.push_back(line.text);
  return out;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

size_t LogCapture::count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
