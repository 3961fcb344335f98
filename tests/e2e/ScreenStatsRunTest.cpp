// The built game's statistics by screen: a scripted run from the first start to the face
// treatment, each frame under the screen the game says it shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using e2e::GameRunTest;
using e2e::lines;
using e2e::Outcome;
using e2e::readFile;
using e2e::writeFile;

// Consent, Play, a character, Next: the menu, the character screen and the face treatment.
constexpr const char* TO_THE_FACE_TREATMENT =
    "at 1 press 640 585\n"
    "at 1.1 release 640 585\n"
    "at 2 press 640 510\n"
    "at 2.1 release 640 510\n"
    "at 3 press 940 400\n"
    "at 3.1 release 940 400\n"
    "at 4.5 press 900 80\n"
    "at 4.6 release 900 80\n"
    "at 5.5 quit\n";

class ScreenStatsRunTest : public GameRunTest {
 protected:
  Outcome play(const char* script) {
    writeFile(dir / "script.txt", script);
    return run({"--headless", "--no-ads", "--seed", "3", "--data-dir", (dir / "data").string(), "--script",
                (dir / "script.txt").string(), "--stats", "--stats-json", (dir / "stats.json").string()});
  }
};

// The screens come in the order of the game's "screen: " lines, after the loading screen and the
// frame that built the game scene; every frame is some screen's, and each was opened once.
TEST_F(ScreenStatsRunTest, EachFrameIsTheScreenTheGameLogsAsShowing) {
  const Outcome r = play(TO_THE_FACE_TREATMENT);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::vector<std::string> logged{"Loading", "Game"};
  for (const std::string& line : lines(r.err))
    if (auto at = line.find("] screen: "); at != std::string::npos) logged.push_back(line.substr(at + 10));
  ASSERT_EQ(logged.size(), 5u) << r.err;  // MainMenu, Character, FaceTreatment

  const nlohmann::json j = nlohmann::json::parse(readFile(dir / "stats.json"));
  std::vector<std::string> named;
  long long frames = 0;
  for (const nlohmann::json& screen : j["screens"]) {
    const std::string name = screen["name"];
    named.push_back(name);
    frames += screen["frames"].get<long long>();
    EXPECT_EQ(screen["openings"], 1) << name;
    const nlohmann::json& ms = screen["ms"];
    EXPECT_GT(ms["openingUpdate"]["max"].get<double>(), 0) << name;
    EXPECT_LE(ms["steadyUpdate"]["max"].get<double>(), ms["update"]["max"].get<double>()) << name;
    EXPECT_LE(ms["drawing"]["p99"].get<double>(), ms["frame"]["max"].get<double>()) << name;
    EXPECT_LE(ms["frame"]["max"].get<double>(), j["ms"]["frame"]["max"].get<double>()) << name;
    if (name != "Game") {  // the game scene's one frame aside, half a second at least
      EXPECT_GT(screen["frames"].get<long long>(), 30) << name;
    }
  }
  EXPECT_EQ(named, logged);
  EXPECT_EQ(frames, j["frames"].get<long long>());
  EXPECT_NE(r.out.find("stats: by screen"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stats:   FaceTreatment: "), std::string::npos) << r.out;
}

// The back key on the character screen builds it again under the same name: a second opening.
TEST_F(ScreenStatsRunTest, TheCharacterScreenBuiltAgainByTheBackKeyOpensTwice) {
  const Outcome r = play(
      "at 1 press 640 585\n"
      "at 1.1 release 640 585\n"
      "at 2 press 640 510\n"
      "at 2.1 release 640 510\n"
      "at 3 key back\n"
      "at 3.5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t logged = 0;
  for (size_t at = r.err.find("] screen: Character\n"); at != std::string::npos;
       at = r.err.find("] screen: Character\n", at + 1))
    ++logged;
  ASSERT_EQ(logged, 2u) << r.err;
  const nlohmann::json j = nlohmann::json::parse(readFile(dir / "stats.json"));
  const nlohmann::json& last = j["screens"].back();
  EXPECT_EQ(last["name"], "Character");
  EXPECT_EQ(last["openings"], 2);
  EXPECT_GT(last["frames"].get<int>(), 60);  // a second and a half, less the menu's
}

}  // namespace
