// What the child chose is on disk while she plays, not only once the game is left: the game is
// killed (as a phone ends an app, or a battery dies) a moment after her last pick, and the next
// start finds every pick.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::writeFile;

using SettingsKeptRunTest = e2e::GameRunTest;

std::string tap(double at, int x, int y) {
  return "at " + std::to_string(at) + " press " + std::to_string(x) + " " + std::to_string(y) +
         "\nwait 0.1\nrelease " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST_F(SettingsKeptRunTest, PicksMadeMoreThanASecondBeforeAKillAreOnDisk) {
  std::string script = tap(1, 640, 585);              // consent OK
  script += tap(2.5, 640, 510);                       // main menu play: the character screen
  script += tap(4, 730, 100) + tap(5, 444, 370);      // the characters: the fourth
  script += tap(6.5, 730, 235) + tap(7.5, 836, 174);  // the hats: the third
  script += "at 1000000 quit\n";                      // far away: the game plays on until it is killed
  writeFile(dir / "picks.txt", script);

  const fs::path data = dir / "data", err = dir / "stderr.txt";
  std::vector<std::string> args{SPA_BINARY,
                                "--headless",
                                "--no-ads",
                                "--data-dir",
                                data.string(),
                                "--script",
                                (dir / "picks.txt").string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // The hat's pick is the last one, and it says so in the log.
  const auto start = std::chrono::steady_clock::now();
  bool picked = false;
  while (!picked && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    picked = readFile(err).find("[info] Hat/hat_3") != std::string::npos;
  }
  // A second for the batched save, and a little for the write itself.
  if (picked) std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(picked) << readFile(err);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before the kill: " << readFile(err);

  const nlohmann::json kept = nlohmann::json::parse(readFile(data / "settings.json"), nullptr, false);
  ASSERT_TRUE(kept.is_object()) << "no settings on disk after the kill";
  EXPECT_EQ(kept.value("isGDPRInit", -1), 1) << kept.dump();
  EXPECT_EQ(kept.value("Character", -1), 4) << kept.dump();
  EXPECT_EQ(kept.value("Hat", -1), 3) << kept.dump();
  EXPECT_EQ(readFile(err).find("[error]"), std::string::npos) << readFile(err);
}

}  // namespace
