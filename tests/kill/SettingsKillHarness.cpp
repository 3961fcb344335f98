// Kills a process with SIGKILL while it saves its settings, again and again, and checks after
// every kill that the file holds the old settings or the new ones, whole: never a torn file,
// never one lost.
//
//   settings_kill_harness RUNS [--seed S] [--folder DIR] [--write-in-place | --batched [--unsaved]]
//
// --write-in-place saves by rewriting the file where it is, as a naive save would: the harness
// must then find torn files (its own check that it can see one).
//
// Each run forks a child that saves in a burst, every save a new generation: every value of
// the file is the generation's number, and the child tells the parent through a pipe which
// generation it is about to save and which one it has saved. The parent kills it after a
// random few milliseconds, then reads the file: it must load without a warning, all its values
// must be one generation, no older than the last one saved, no newer than the one being saved.
//
// --batched plays the game's way instead: the child runs frames (a few milliseconds each),
// changes its settings now and then (every change a new generation, told to the parent with
// its time) and leaves the writing to the batched save at the end of each frame. The parent
// kills it up to a few seconds in; the file must be whole and hold every change made more than
// the batch interval (and a little for a frame and a write) before the kill.
// --unsaved is the batched child without its batched save, as a game that writes only when it
// is left: the harness must then find lost changes.
// Exit 0 when every run passed; the figures go to stdout.

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/StoredSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int KEYS = 200;  // a file of a few kilobytes: a write takes a while
constexpr int MAX_KILL_US = 12000;
// Batched: frames of 4 ms, a change in one frame of 8 on average, kills from 0.2 s to 2.5 s.
constexpr int FRAME_US = 4000;
constexpr int MIN_BATCHED_KILL_US = 200000, MAX_BATCHED_KILL_US = 2500000;
constexpr double SLACK = 0.4;  // seconds past the interval: a frame, a write, a busy machine

struct Message {
  char kind;  // 'a': about to save, 'd': saved; batched: 'c': changed at `time`
  int generation;
  double time = 0;
};

double monotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);  // the clock the settings' own steady clock reads
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string key(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "key%03d", i);
  return name;
}

// The naive save: truncate and write, a few bytes at a time as a slow disk would.
bool writeInPlace(const fs::path& file, int generation) {
  nlohmann::json root = nlohmann::json::object();
  for (int i = 0; i < KEYS; ++i) root[key(i)] = generation;
  root["generation"] = generation;
  const std::string text = root.dump(2);
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  for (size_t at = 0; at < text.size(); at += 64) {
    std::fwrite(text.data() + at, 1, std::min<size_t>(64, text.size() - at), f);
    std::fflush(f);
  }
  return std::fclose(f) == 0;
}

[[noreturn]] void saveForever(const fs::path& file, int from, int pipeOut, bool inPlace) {
  engine::StoredSettings settings(file);
  for (int generation = from + 1;; ++generation) {
    for (int i = 0; i < KEYS; ++i) settings.setInt(key(i), generation);
    settings.setInt("generation", generation);
    Message about{'a', generation};
    if (::write(pipeOut, &about, sizeof about) != sizeof about) std::_Exit(3);
    if (!(inPlace ? writeInPlace(file, generation) : settings.save())) std::_Exit(4);
    Message done{'d', generation};
    if (::write(pipeOut, &done, sizeof done) != sizeof done) std::_Exit(3);
  }
}

// The game's way: a change now and then, written by the batched save at the end of a frame.
[[noreturn]] void playForever(const fs::path& file, int from, int pipeOut, uint64_t seed, bool unsaved) {
  engine::Log::setEcho(false);
  engine::StoredSettings settings(file);
  settings.load();
  engine::Random random(seed);
  for (int generation = from + 1;; ::usleep(FRAME_US)) {
    if (random.range(0, 7) == 0) {
      Message changed{'c', generation, monotonicSeconds()};
      if (::write(pipeOut, &changed, sizeof changed) != sizeof changed) std::_Exit(3);
      for (int i = 0; i < KEYS; ++i) settings.setInt(key(i), generation);
      settings.setInt("generation", generation);
      ++generation;
    }
    if (!unsaved && !settings.saveIfDue()) std::_Exit(4);
  }
}

// The file's generation, or -1 with the reason when it is torn or mixed.
int generationOf(const fs::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "no file";
    return -1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    why = "not a JSON object (torn): " + text.str().substr(0, 80);
    return -1;
  }
  if (!root.contains("generation") || !root["generation"].is_number_integer()) {
    why = "no generation";
    return -1;
  }
  const int generation = root["generation"].get<int>();
  if (int(root.size()) != KEYS + 1) {
    why = "holds " + std::to_string(root.size()) + " values, not " + std::to_string(KEYS + 1);
    return -1;
  }
  for (const auto& [name, value] : root.items())
    if (!value.is_number_integer() || value.get<int>() != generation) {
      why = "mixed generations (" + name + ")";
      return -1;
    }
  return generation;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  uint64_t seed = 1;
  fs::path folder;
  bool inPlace = false, batched = false, unsaved = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--write-in-place")
      inPlace = true;
    else if (a == "--batched")
      batched = true;
    else if (a == "--unsaved")
      unsaved = true;
    else if (a == "--folder" && i + 1 < argc)
      folder = argv[++i];
    else
      runs = std::strtol(argv[i], nullptr, 10);
  }
  if (runs <= 0) {
    std::fprintf(stderr,
                 "usage: settings_kill_harness RUNS [--seed S] [--folder DIR] [--write-in-place | --batched "
                 "[--unsaved]]\n");
    return 2;
  }
  const bool ownFolder = folder.empty();
  if (ownFolder) folder = fs::temp_directory_path() / ("spa-kill-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "settings.json";

  engine::Random random(seed);
  int last = 0;  // the generation the file holds
  {
    engine::StoredSettings first(file);
    for (int i = 0; i < KEYS; ++i) first.setInt(key(i), 0);
    first.setInt("generation", 0);
    if (!first.save()) return 1;
  }

  long torn = 0, lost = 0, midSave = 0, savesDone = 0, warnings = 0, changes = 0, checkedChanges = 0;
  for (long run = 0; run < runs; ++run) {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
      ::close(fds[0]);
      if (batched) playForever(file, last, fds[1], seed * 1000 + uint64_t(run), unsaved);
      saveForever(file, last, fds[1], inPlace);
    }
    ::close(fds[1]);
    ::usleep(useconds_t(batched ? random.range(MIN_BATCHED_KILL_US, MAX_BATCHED_KILL_US)
                                : random.range(0, MAX_KILL_US)));
    const double killedAt = monotonicSeconds();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    int about = last, done = last;
    Message m;
    while (::read(fds[0], &m, sizeof m) == sizeof m) {
      if (m.kind == 'c') {
        // Made long enough before the kill: it must be on disk.
        ++changes;
        about = m.generation;
        if (m.time < killedAt - engine::StoredSettings::SAVE_INTERVAL - SLACK) {
          done = m.generation;
          ++checkedChanges;
        }
      }
      if (m.kind == 'a') about = m.generation;
      if (m.kind == 'd') {
        done = m.generation;
        ++savesDone;
      }
    }
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::printf("run %ld: the saver stopped by itself (status %d)\n", run, status);
      return 1;
    }
    if (about > done) ++midSave;

    std::string why;
    const int found = generationOf(file, why);
    if (found < 0) {
      ++torn;
      if (torn <= 5) std::printf("run %ld: torn: %s\n", run, why.c_str());
    } else if (found < done || found > about) {
      ++lost;
      std::printf("run %ld: generation %d, expected %d..%d\n", run, found, done, about);
    }
    {
      engine::LogCapture log;
      engine::StoredSettings check(file);
      if (!check.load()) ++warnings;
    }
    if (found >= 0) last = found;
  }
  if (batched)
    std::printf(
        "settings kill, batched: %ld runs, %ld changes, %ld of them made more than %.1f s before the kill, "
        "%ld "
        "torn, %ld lost or wrong, %ld loads with a warning\n",
        runs, changes, checkedChanges, engine::StoredSettings::SAVE_INTERVAL + SLACK, torn, lost, warnings);
  else
    std::printf(
        "settings kill: %ld runs, %ld killed in the middle of a save, %ld saves completed, %ld torn, %ld "
        "lost or "
        "wrong, %ld loads with a warning\n",
        runs, midSave, savesDone, torn, lost, warnings);
  if (ownFolder) fs::remove_all(folder);
  return torn == 0 && lost == 0 && warnings == 0 ? 0 : 1;
}
