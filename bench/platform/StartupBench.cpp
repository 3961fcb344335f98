// From process start to the first presented frame: the built game is spawned headless for one
// frame, as a player's launcher would start it (no shell), and timed until it has exited. Every
// sprite is rasterised before that frame, so this is the start-up a child waits through.
//
//   platform_bench --benchmark_filter=Startup --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
//
// The measured time runs to the exit (an upper bound); the counters say when the game logged its
// first frame and how many sprites it had rasterised by then.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* FIRST_FRAME_LINE = "app: first frame presented";
constexpr const char* SPRITES_READY = "drawing: ";

struct Run {
  double exitMs = 0;
  double firstFrameMs = -1;  // -1: the line never came
  int sprites = -1;
  int status = -1;
  std::string error;
};

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The log goes to stderr; it is read as it comes so that the first frame's line is timed when
// the game writes it.
Run spawnOnce(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs) {
  Run run;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.error = "pipe failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

  const std::string binary = SPA_BINARY;
  const std::string dataDirArg = dataDir.string();
  std::vector<std::string> args = {binary, "--headless", "--frames", "1", "--data-dir", dataDirArg};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    run.error = "cannot spawn " + binary;
    return run;
  }

  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (run.firstFrameMs < 0 && line.find(FIRST_FRAME_LINE) != std::string::npos)
        run.firstFrameMs = msSince(start);
      if (const size_t at = line.find(SPRITES_READY); at != std::string::npos)
        run.sprites = std::atoi(line.c_str() + at + std::char_traits<char>::length(SPRITES_READY));
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitMs = msSince(start);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void startup(benchmark::State& state, const std::vector<std::string>& extraArgs) {
  // Settings land in a folder of our own, not in the user's.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("spa-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dataDir);
  double firstFrameTotal = 0;
  int sprites = -1;
  for (auto _ : state) {
    const Run run = spawnOnce(dataDir, extraArgs);
    if (!run.error.empty() || run.status != 0 || run.firstFrameMs < 0) {
      state.SkipWithError(run.error.empty() ? "the game did not present a frame and exit cleanly"
                                            : run.error.c_str());
      break;
    }
    state.SetIterationTime(run.exitMs / 1000.0);
    firstFrameTotal += run.firstFrameMs;
    sprites = run.sprites;
  }
  std::filesystem::remove_all(dataDir);
  if (state.iterations() > 0)
    state.counters["first_frame_ms"] = firstFrameTotal / static_cast<double>(state.iterations());
  state.counters["sprites"] = sprites;
}
// The first scene of the build (what a player sees first) and the demo scene.
void BM_StartupToFirstFrame(benchmark::State& state) { startup(state, {}); }
void BM_StartupToFirstFrameDemo(benchmark::State& state) { startup(state, {"--scene", "2"}); }
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_StartupToFirstFrameDemo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
