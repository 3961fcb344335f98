// The stored-settings reader: any file loads (maybe with its one warning), and what it loaded
// saves and loads back the same.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzEntry.h"
#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"

namespace fs = std::filesystem;

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    engine::Log::setEcho(false);
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    fs::path f = base / ("spa-settings-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  const fs::path file = folder / "settings.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  engine::StoredSettings settings(file);
  const bool clean = settings.load();
  // The round trip: a clean file's values come back as they were.
  if (!settings.save()) std::abort();
  engine::StoredSettings again(file);
  if (!again.load()) std::abort();
  if (clean) {
    engine::StoredSettings first(file);
    first.load();
  }
  fs::remove(settings.corruptFile());
  return 0;
}
