#pragma once
// engine/audio: what a backend was asked to sound, by clip and source.
//
// Every start and stop of a source (named by its object), every one-shot, every one-shot that
// was dropped because the sound was held, and the pauses. Kept for tests to read, the oldest
// forgotten past a cap so that a long run stays small, and/or handed line by line to a printer as
// it happens (the app's --sound-log):
//   "start Game/RazorStart on RazorStart", "stop Game/RazorStart on RazorStart",
//   "once Game/ButtonClick", "drop Game/ButtonClick", "pause", "resume".
// A stop is written only for a source that was sounding; a clip that ends by itself writes none.
// Keeps nothing and prints nothing unless asked (keep(), setPrinter()).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SoundLedger {
 public:
  using SourceId = uint32_t;
  enum class Kind { Start, Stop, Once, Drop, Pause, Resume };
  struct Entry {
    Kind kind;
    std::string clip;    // empty for a pause or a resume
    std::string source;  // the source's object name; empty for a one-shot, a pause, a resume
  };

  // Keeps the last `entries` (0: none, the default); shrinking forgets the oldest.
  void keep(size_t entries);
  // Called with each line as it is written; an empty function prints nothing.
  void setPrinter(std::function<void(std::string_view)> printer) { printer_ = std::move(printer); }

  // The name a source's lines carry; an unnamed one is "source N".
  void nameSource(SourceId id, std::string name);
  void forgetSource(SourceId id) { sources_.erase(id); }
  std::string nameOf(SourceId id) const;

  void started(SourceId id, const std::string& clip);
  void stopped(SourceId id);  // names the clip it was started with
  void oneShot(const std::string& clip);
  void droppedOneShot(const std::string& clip);
  void paused(bool on);

  const std::deque<Entry>& entries() const { return entries_; }
  std::vector<std::string> lines() const;
  size_t forgotten() const { return forgotten_; }  // entries past the cap
  void clear() {
    entries_.clear();
    forgotten_ = 0;
  }
  static std::string line(const Entry& e);

 private:
  struct Source {
    std::string name;
    std::string clip;  // the last one it was started with
  };
  void write(Kind kind, std::string clip, std::string source);

  std::unordered_map<SourceId, Source> sources_;
  std::deque<Entry> entries_;
  size_t cap_ = 0;
  size_t forgotten_ = 0;
  std::function<void(std::string_view)> printer_;
};

}  // namespace engine
