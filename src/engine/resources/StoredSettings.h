#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Integers by key, kept in a small JSON object file ({"key": int, ...},
// pretty-printed, sorted keys). Saves are atomic: a crash leaves either the old
// file or the new one, never a half-written one.
class StoredSettings {
 public:
  explicit StoredSettings(std::filesystem::path file);

  // Replaces the values with the file's. A missing file is a first run: no
  // values, true, no warning. Anything wrong with the file (unreadable, not
  // JSON, not an object, values that are not 32-bit integers) logs one warning
  // naming the file and returns false; the good integer values of an object
  // are kept. The bad file is moved aside to "<file>.corrupt" (replacing an
  // older one), so the next save cannot overwrite what the user had. Never
  // throws.
  bool load();

  int getInt(std::string_view key, int defaultValue = 0) const;
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes every value through "<file>.tmp" (synced), then renames it over the
  // file and syncs the folder, creating the folder first if needed. On failure:
  // one error line, false, the old file untouched, still dirty. Saves that
  // keep failing the same way (a read-only or full disk) log nothing more
  // until one succeeds.
  bool save();

  bool dirty() const;
  const std::filesystem::path& file() const;
  // "<file>.corrupt": where load() keeps a bad file.
  std::filesystem::path corruptFile() const;

  // Test seam: runs once the temp file is written and synced, before the
  // rename. Returning false stops the save there, as a power cut would.
  std::function<bool()> beforeRename;

 private:
  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  bool dirty_ = false;
  bool failing_ = false;  // the last save failed and said so
};

}  // namespace engine
