#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/resources/SettingKeys.h"

namespace engine {

// Integers by key, kept in a small JSON object file ({"key": int, ...},
// pretty-printed, sorted keys). Saves are atomic: a crash leaves either the old
// file or the new one, never a half-written one.
//
// Changes are written as they happen, batched: saveIfDue(), called once a frame,
// writes what changed at once when nothing was written in the last
// SAVE_INTERVAL, else as soon as that interval has passed, so a process killed
// mid-play loses at most the last second's changes and a burst of changes costs
// one write a second. save() writes at once (quit, going to the background).
class StoredSettings {
 public:
  // A bigger file is no file of ours: it is kept aside unread.
  static constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;
  static constexpr double SAVE_INTERVAL = 1.0;  // seconds between two writes at most once

  // An empty path keeps the settings in memory only: saving them writes nothing.
  explicit StoredSettings(std::filesystem::path file);

  // Replaces the values with the file's. A missing file is a first run: no
  // values, true, no warning. Anything wrong with the file (not a regular file,
  // unreadable, bigger than MAX_FILE_BYTES, not JSON, not an object, values
  // that are not 32-bit integers) logs one warning naming the file and returns
  // false; the good integer values of an object are kept. A bad regular file is
  // moved aside to "<file>.corrupt" (replacing an older one), so the next save
  // cannot overwrite what the user had. Never throws, never blocks on a pipe.
  bool load();

  int getInt(std::string_view key, int defaultValue = 0) const;
  // The typed read through a declared key: the stored value when the key allows it, else the
  // key's default. A stored value it does not allow logs the key's warning and is mended to the
  // default (once: the next read finds the default), or, for a key without a warning, stays and
  // reads as the default.
  int get(const StoredKey& key);
  void set(const StoredKey& key, int value) { setInt(key.key, value); }
  bool has(const StoredKey& key) const { return hasKey(key.key); }
  // Setting the value a key already has changes nothing (and writes nothing).
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes every value through "<file>.tmp" (synced, its size checked against
  // the text meant), then renames it over the file and syncs the folder,
  // creating the folder first if needed. On failure: one error line, false, the
  // old file untouched, still dirty. Saves that keep failing the same way (a
  // read-only or full disk) log nothing more until one succeeds. Every write of
  // the settings, batched or not, goes through here.
  bool save();

  // The batched save, for once a frame: saves when there are changes, the last
  // write attempt is at least saveInterval old and, after a failed one, a
  // change came since (a full disk is not tried again every second for
  // nothing; save() still tries). True unless it tried and failed.
  bool saveIfDue();

  bool dirty() const;
  const std::filesystem::path& file() const;
  // "<file>.corrupt": where load() keeps a bad file.
  std::filesystem::path corruptFile() const;

  // Test seams. The clock (seconds, steady) saveIfDue() measures the interval
  // with; the interval itself.
  std::function<double()> clock;
  double saveInterval = SAVE_INTERVAL;
  // The write(2) the temp file is written with: a fake disk can fail or lie.
  std::function<ssize_t(int fd, const void* data, std::size_t size)> writeBytes;
  // Runs once the temp file is written and synced, before the rename.
  // Returning false stops the save there, as a power cut would.
  std::function<bool()> beforeRename;

 private:
  // Writes, syncs and checks the whole text; empty, or why not.
  std::string writeSynced(const std::filesystem::path& path, const std::string& text) const;
  void changed();
  double now() const;

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  bool dirty_ = false;
  bool failing_ = false;        // the last save failed and said so
  bool waitForChange_ = false;  // the last save failed and nothing changed since
  bool attempted_ = false;      // lastAttempt_ holds a time
  double lastAttempt_ = 0;
};

}  // namespace engine
