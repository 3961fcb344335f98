/*
 * Turns sound events into entries that go to a printer as text, into a capped queue, or both. The
 * event methods all pass through write(), while a per-source table supplies the names and clips
 * for start and stop lines.
 */
#include "engine/audio/SoundLedger.h"

namespace engine {

void SoundLedger::keep(size_t entries) {
  cap_ = entries;
  // Lowering the cap from 5 to 2 with 5 entries held drops the oldest 3 and adds 3 to forgotten_.
  while (entries_.size() > cap_) {
    entries_.pop_front();
    ++forgotten_;
  }
}

void SoundLedger::nameSource(SourceId id, std::string name) { sources_[id].name = std::move(name); }

std::string SoundLedger::nameOf(SourceId id) const {
  auto it = sources_.find(id);
  // A source started but never named has a table entry with an empty name, so both cases need the
  // fallback.
  if (it == sources_.end() || it->second.name.empty()) return "source " + std::to_string(id);
  return it->second.name;
}

void SoundLedger::write(Kind kind, std::string clip, std::string source) {
  if (!cap_ && !printer_) return;
  Entry e{kind, std::move(clip), std::move(source)};
  if (printer_) printer_(line(e));
  if (!cap_) return;
  // Equality is enough because keep() trims at once and each write adds one entry, so the size
  // never exceeds cap_.
  if (entries_.size() == cap_) {
    entries_.pop_front();
    ++forgotten_;
  }
  entries_.push_back(std::move(e));
}

void SoundLedger::started(SourceId id, const std::string& clip) {
  // Stored even with the ledger off, so a stop logged after it is turned on can still name the
  // clip.
  sources_[id].clip = clip;
  if (cap_ || printer_) write(Kind::Start, clip, nameOf(id));
}

void SoundLedger::stopped(SourceId id) {
  if (!cap_ && !printer_) return;
  auto it = sources_.find(id);
  write(Kind::Stop, it == sources_.end() ? std::string() : it->second.clip, nameOf(id));
}

void SoundLedger::oneShot(const std::string& clip) { write(Kind::Once, clip, {}); }

void SoundLedger::droppedOneShot(const std::string& clip) { write(Kind::Drop, clip, {}); }

void SoundLedger::paused(bool on) { write(on ? Kind::Pause : Kind::Resume, {}, {}); }

std::string SoundLedger::line(const Entry& e) {
  switch (e.kind) {
    case Kind::Start: return "start " + e.clip + " on " + e.source;
    case Kind::Stop: return "stop " + e.clip + " on " + e.source;
    case Kind::Once: return "once " + e.clip;
    case Kind::Drop: return "drop " + e.clip;
    case Kind::Pause: return "pause";
    case Kind::Resume: return "resume";
  }
  return {};
}

std::vector<std::string> SoundLedger::lines() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(line(e));
  return out;
}

}  // namespace engine
