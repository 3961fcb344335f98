/*
 * Keeps integers by key in memory and moves them to and from one JSON file. load() fills values_
 * from the file and clears dirty_; the setters and deleters touch only the map and raise dirty_
 * when they change it, so nothing reaches the disk until save() is called. save() writes a temp
 * file, syncs it, renames it over the old one and then syncs the folder; that order is what leaves
 * one whole file after a crash. The low-level write helpers return false with the cause in errno,
 * which has to be read before another call overwrites it.
 */
#include "engine/resources/StoredSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The parser stores non-negative integers as unsigned and negative ones as signed, and
// is_number_integer() is true for both, so the unsigned case is tested first. 2147483647 passes
// and 2147483648 gives nullopt. Floats such as 1.0, booleans and strings also give nullopt;
// nothing is rounded or clamped.
std::optional<int> asInt32(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

// Writes and syncs the whole text; false (errno kept) on any failure.
bool writeSynced(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = ok && std::fflush(f) == 0;
  ok = ok && ::fsync(::fileno(f)) == 0;
  // Kept now because fclose() below runs even after a failure and may overwrite errno.
  int err = errno;
  // fclose can report a deferred write error, so it counts too.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  errno = err;
  return ok;
}

// Makes the rename itself durable. Filesystems that cannot sync a folder say
// EINVAL; the rename is then as durable as that filesystem allows.
bool syncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which open() would reject, so it stands for the
  // current directory.
  std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  // close() may change errno, so the result of the sync is saved across it.
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

}  // namespace

StoredSettings::StoredSettings(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path StoredSettings::corruptFile() const {
  // += adds to the file name itself, where /= would add a folder level: "a.json" becomes
  // "a.json.corrupt", in the same folder.
  std::filesystem::path kept = file_;
  kept += ".corrupt";
  return kept;
}

bool StoredSettings::load() {
  values_.clear();
  dirty_ = false;

  std::error_code ec;
  auto status = std::filesystem::status(file_, ec);
  // The map was emptied above, so a first run ends with no values and getInt() returns its
  // callers' defaults.
  if (status.type() == std::filesystem::file_type::not_found) return true;

  // One warning for a bad file, which is moved aside first (a folder in the way is left alone).
  const bool regular = !ec && std::filesystem::is_regular_file(status);
  auto bad = [&](const std::string& why) {
    std::string kept;
    if (regular) {
      const std::filesystem::path aside = corruptFile();
      if (std::rename(file_.c_str(), aside.c_str()) == 0)
        kept = " (the file is kept as " + quoted(aside) + ")";
      else
        kept = " (could not keep it as " + quoted(aside) + ": " + errnoText(errno) + ")";
    }
    Log::warning("settings file " + quoted(file_) + why + kept);
    return false;
  };

  std::string text;
  bool readOk = false;
  if (regular) {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // A file that could not be opened has its fail bit set and counts as unreadable. An empty file
    // passes here, since only `buffer` records that nothing was copied, and is then refused as
    // invalid JSON.
    readOk = in.good() || in.eof();
    text = std::move(buffer).str();
  }
  if (!readOk) return bad(" is unreadable; using defaults");

  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return bad(" is not valid JSON; using defaults");
  if (!root.is_object()) return bad(" does not hold a JSON object; using defaults");

  std::vector<std::string> skipped;
  for (const auto& [key, value] : root.items()) {
    // Good values are stored as they are met, so one bad entry does not lose the others: {"a": 1,
    // "b": "x"} leaves a = 1 in the map, lists b as skipped, and load() returns false.
    if (auto v = asInt32(value)) {
      values_[key] = *v;
    } else {
      skipped.push_back(key);
    }
  }
  if (skipped.empty()) return true;

  std::string names;
  for (const std::string& key : skipped) names += (names.empty() ? "\"" : ", \"") + key + "\"";
  // The good values stay; the file with the skipped ones is kept aside all the same.
  return bad(": skipped values that are not 32-bit integers: " + names);
}

int StoredSettings::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

// Looks the key up as a view and builds a string only for a new key. Storing the value a key
// already has still marks the settings dirty.
void StoredSettings::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  dirty_ = true;
}

bool StoredSettings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void StoredSettings::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Removing an absent key changes nothing, so it does not make the settings dirty.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void StoredSettings::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool StoredSettings::save() {
  const std::filesystem::path folder = file_.parent_path();
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  // Shared exit for failed saves. failing_ silences every failure after the first, whatever its
  // cause, until a save succeeds; dirty_ is left as it was, so a caller that checks it still sees
  // unsaved changes.
  auto fail = [&](const std::string& why) {
    if (!failing_) Log::error("could not save settings file " + quoted(file_) + ": " + why);
    failing_ = true;
    return false;
  };

  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create folder " + quoted(folder) + " (" + ec.message() + ")");
  }

  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : values_) root[key] = value;  // json objects keep keys sorted
  std::string text;
  try {
    text = root.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    // Only a key that is not UTF-8 gets here.
    return fail(e.what());
  }

  if (!writeSynced(tmp, text)) {
    // Taken before unlink(), which may replace errno with an error of its own.
    int err = errno;
    ::unlink(tmp.c_str());  // unlink, not remove: never delete a folder in the way
    return fail("cannot write " + quoted(tmp) + " (" + errnoText(err) + ")");
  }
  // Stopping here leaves the temp file on disk, as a power cut would; the next save opens the same
  // name with "wb" and so starts it afresh.
  if (beforeRename && !beforeRename()) return fail("stopped before replacing the old file");
  if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot rename " + quoted(tmp) + " (" + errnoText(err) + ")");
  }
  if (!syncFolder(folder)) return fail("cannot sync folder " + quoted(folder) + " (" + errnoText(errno) + ")");

  // Cleared only once the rename and the folder sync have both succeeded; any earlier return
  // leaves the flag alone.
  dirty_ = false;
  if (failing_) Log::info("settings file " + quoted(file_) + " saved again");
  failing_ = false;
  return true;
}

bool StoredSettings::dirty() const { return dirty_; }

const std::filesystem::path& StoredSettings::file() const { return file_; }

}  // namespace engine
