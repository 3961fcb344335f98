#include "engine/resources/StoredSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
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

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The whole file, or nothing with the reason. `fd` is a regular file that fstat found no
// bigger than MAX_FILE_BYTES, but it may grow while it is read: no more than one byte past the
// cap is ever read.
std::optional<std::string> readCapped(int fd, std::string& why) {
  constexpr size_t CAP = StoredSettings::MAX_FILE_BYTES;
  std::string text;
  char chunk[16384];
  for (;;) {
    const size_t want = std::min(sizeof chunk, CAP + 1 - text.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = " is unreadable (" + errnoText(errno) + "); using defaults";
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(chunk, static_cast<size_t>(n));
    if (text.size() > CAP) {
      why = " is bigger than " + std::to_string(CAP) + " bytes; using defaults";
      return std::nullopt;
    }
  }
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

  if (file_.empty()) return true;

  // Opened before it is looked at, so that what is checked is what is read; O_NONBLOCK: a pipe
  // put there never holds up the start.
  int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const int openErr = fd < 0 ? errno : 0;
  if (fd < 0 && (openErr == ENOENT || openErr == ENOTDIR)) return true;  // a first run
  struct stat st {};
  const bool known = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(file_.c_str(), &st) == 0;
  const bool regular = known && S_ISREG(st.st_mode);

  // One warning for a bad file, which is moved aside first (a folder, a pipe or a device in
  // the way is left alone).
  auto bad = [&](const std::string& why) {
    if (fd >= 0) ::close(fd);
    fd = -1;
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

  if (fd < 0) return bad(" is unreadable (" + errnoText(openErr) + "); using defaults");
  if (!regular) return bad(" is not a regular file; using defaults");
  if (static_cast<std::uintmax_t>(st.st_size) > MAX_FILE_BYTES)
    return bad(" is " + std::to_string(st.st_size) + " bytes, bigger than " + std::to_string(MAX_FILE_BYTES) +
               "; using defaults");
  std::string why;
  std::optional<std::string> read = readCapped(fd, why);
  if (!read) return bad(why);
  ::close(fd);
  fd = -1;
  const std::string text = std::move(*read);

  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return bad(" is not valid JSON; using defaults");
  if (!root.is_object()) return bad(" does not hold a JSON object; using defaults");

  std::vector<std::string> skipped;
  for (const auto& [key, value] : root.items()) {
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

int StoredSettings::get(const StoredKey& key) {
  auto it = values_.find(std::string_view(key.key));
  if (it == values_.end()) return key.defaultValue;
  if (key.allows(it->second)) return it->second;
  if (*key.outOfRange) {
    Log::warning(std::string(key.reader) + ": the stored " + key.key + " " + std::to_string(it->second) +
                 " " + key.outOfRange + "; the default is used");
    setInt(key.key, key.defaultValue);
  }
  return key.defaultValue;
}

void StoredSettings::setInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (it->second == value) {
    return;
  } else {
    it->second = value;
  }
  changed();
}

bool StoredSettings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void StoredSettings::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed();
}

void StoredSettings::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  changed();
}

void StoredSettings::changed() {
  dirty_ = true;
  waitForChange_ = false;
}

double StoredSettings::now() const { return clock ? clock() : steadySeconds(); }

bool StoredSettings::save() {
  attempted_ = true;
  lastAttempt_ = now();
  if (file_.empty()) {  // kept in memory only
    dirty_ = false;
    return true;
  }
  const std::filesystem::path folder = file_.parent_path();
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  auto fail = [&](const std::string& why) {
    if (!failing_) Log::error("could not save settings file " + quoted(file_) + ": " + why);
    failing_ = true;
    waitForChange_ = true;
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

  if (const std::string why = writeSynced(tmp, text); !why.empty()) {
    ::unlink(tmp.c_str());  // unlink, not remove: never delete a folder in the way
    return fail("cannot write " + quoted(tmp) + " (" + why + ")");
  }
  if (beforeRename && !beforeRename()) return fail("stopped before replacing the old file");
  if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot rename " + quoted(tmp) + " (" + errnoText(err) + ")");
  }
  if (!syncFolder(folder))
    return fail("cannot sync folder " + quoted(folder) + " (" + errnoText(errno) + ")");

  dirty_ = false;
  if (failing_) Log::info("settings file " + quoted(file_) + " saved again");
  failing_ = false;
  return true;
}

bool StoredSettings::saveIfDue() {
  if (!dirty_ || file_.empty() || waitForChange_) return true;
  if (attempted_ && now() - lastAttempt_ < saveInterval) return true;
  return save();
}

std::string StoredSettings::writeSynced(const std::filesystem::path& path, const std::string& text) const {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errnoText(errno);
  std::string why;
  size_t at = 0;
  while (why.empty() && at < text.size()) {
    const size_t left = text.size() - at;
    const ssize_t n =
        writeBytes ? writeBytes(fd, text.data() + at, left) : ::write(fd, text.data() + at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      why = errnoText(errno);
    else if (n == 0 || static_cast<size_t>(n) > left)
      why = "the write stopped after " + std::to_string(at) + " of " + std::to_string(text.size()) + " bytes";
    else
      at += static_cast<size_t>(n);
  }
  if (why.empty() && ::fsync(fd) != 0) why = errnoText(errno);
  // What the file holds, not what the writes said: a disk that cuts a write short and calls
  // it done is caught here.
  struct stat st {};
  if (why.empty() && ::fstat(fd, &st) != 0) why = errnoText(errno);
  if (why.empty() && static_cast<std::uintmax_t>(st.st_size) != text.size())
    why = "it holds " + std::to_string(st.st_size) + " of the " + std::to_string(text.size()) +
          " bytes written";
  // close can report a deferred write error, so it counts too.
  if (::close(fd) != 0 && why.empty()) why = errnoText(errno);
  return why;
}

bool StoredSettings::dirty() const { return dirty_; }

const std::filesystem::path& StoredSettings::file() const { return file_; }

}  // namespace engine
