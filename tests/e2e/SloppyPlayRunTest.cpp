// A sloppy child plays the whole round by the pointer in the built game, headless, at 16:9, 4:3
// and 21:9: she presses tools before their turn, lets tools go short of the character and on the
// wrong spots, leaves tools resting on finished areas, grabs the next tool the moment a step is
// done and sweeps tools from one target onto the next. Every step must still be done once, in
// order, the strips must show while on and be gone after, the bar must show each step's own
// progress, and the character screen must greet her at the end. Set SPA_E2E_SHOTS to a folder to
// keep the screenshots.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::runGame;

struct Shape {
  const char* name;
  int width, height;
  int trayShift;  // how far right the right-anchored tray sits in script pixels
  int barShift;   // how far up the top-anchored bar sits
};
const Shape SHAPES[] = {{"16x9", 1280, 720, 0, 0}, {"4x3", 1024, 768, 0, 120}, {"21x9", 1680, 720, 200, 0}};

// A point of the 1280 x 720 safe area (script pixels) on a screenshot of the shape.
std::pair<int, int> pixelOf(const Shape& s, double x, double y) {
  const double scale = std::min(s.width / 1280.0, s.height / 720.0);
  return {int(x * scale + (s.width - 1280 * scale) / 2), int(y * scale + (s.height - 720 * scale) / 2)};
}

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const fs::path& png) {
    if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() { SDL_FreeSurface(surface); }
  const Uint8* at(int x, int y) const {
    return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
  }
};

bool isSkin(const Uint8* p) {
  return p[0] > 240 && p[1] > 200 && p[1] < 230 && p[2] > 180 && p[2] < 210;
}  // #FFD9C2
bool isBarPink(const Uint8* p) { return p[0] > 200 && p[1] < 175 && p[0] - p[1] > 60; }

// How much of the bar's well is pink, read along its middle.
double barFill(const Shape& s, const fs::path& png) {
  Picture pic(png);
  if (!pic.surface) return -1;
  const double y = 38 - s.barShift;
  const auto [x0, py] = pixelOf(s, 322, y);
  const auto [x1, unused] = pixelOf(s, 716, y);
  int pink = 0;
  for (int x = x0; x < x1; ++x) pink += isBarPink(pic.at(x, py));
  return double(pink) / (x1 - x0);
}

bool skinAt(const Shape& s, const fs::path& png, int x, int y) {
  Picture pic(png);
  if (!pic.surface) return false;
  const auto [px, py] = pixelOf(s, x, y);
  return isSkin(pic.at(px, py));
}

// The script, written as the child moves.
class Child {
 public:
  explicit Child(const Shape& s) : shape_(s) {}
  double t = 0;

  std::pair<int, int> slot(int i) const { return {1110 + shape_.trayShift, 160 + 140 * i}; }
  void tap(int x, int y) {
    line("press", x, y);
    t += 0.1;
    line("release", x, y);
  }
  void shot(const std::string& name) { out_ << "at " << t << " screenshot " << name << "\n"; }
  void key(const char* k) { out_ << "at " << t << " key " << k << "\n"; }
  // A press on tray slot i and a pull towards (x, y): the tool of another step stays put.
  void pressOutOfTurn(int i, int x, int y) {
    auto [sx, sy] = slot(i);
    line("press", sx, sy);
    glide(sx, sy, x, y, 4);
    t += 0.1;
    line("release", x, y);
    t += 0.2;
  }
  // Takes the tool from slot i, carries it over the spots in turn, rubbing each for `seconds`, and
  // lets go on the last one after `rest` more seconds; returns nothing, the clock moves on.
  void rub(int i, const std::vector<std::pair<int, int>>& spots, double seconds, double rest = 0,
           int stroke = 0, const std::function<void(size_t)>& afterSpot = {}) {
    auto [x, y] = slot(i);
    line("press", x, y);
    for (size_t k = 0; k < spots.size(); ++k) {
      auto [sx, sy] = spots[k];
      glide(x, y, sx, sy, 4);
      x = sx;
      y = sy;
      wiggle(x, y, seconds, stroke);
      if (afterSpot) afterSpot(k);
    }
    wiggle(x, y, rest, stroke);
    t += 0.05;
    line("release", x, y);
  }
  // Carried out of the slot and let go in mid-air, short of the character.
  void dropShort(int i, int x, int y) {
    auto [sx, sy] = slot(i);
    line("press", sx, sy);
    glide(sx, sy, x, y, 6);
    t += 0.1;
    line("release", x, y);
    t += 0.2;
  }
  std::string text() const { return out_.str(); }

 private:
  void line(const char* action, int x, int y) {
    out_ << "at " << t << " " << action << " " << x << " " << y << "\n";
  }
  void glide(int x0, int y0, int x1, int y1, int steps) {
    for (int k = 1; k <= steps; ++k) {
      t += 0.05;
      line("move", x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
    }
  }
  void wiggle(int x, int y, double seconds, int stroke) {
    for (int k = 0; k < int(seconds * 30); ++k) {
      t += 1.0 / 30;
      line("move", x + (k % 2 ? 8 : -8), y + (k % 4 < 2 ? stroke : -stroke));
    }
  }
  const Shape& shape_;
  std::ostringstream out_;
};

constexpr int NEXT_X = 890, NEXT_Y = 600;
constexpr int RIGHT_LEG = 295, LEFT_LEG = 505;

std::string sloppyRound(const Shape& s) {
  Child c(s);
  c.t = 1;
  c.tap(640, 585);  // consent
  c.t = 2;
  c.tap(640, 510);  // main menu: play
  c.t = 3;
  c.tap(940, 400);  // character: play

  // The face treatment.
  c.t = 4.5;
  c.tap(900, 80);  // the first tool wiggles
  c.t += 0.5;
  c.pressOutOfTurn(1, 500, 500);                 // the dark circle stick before its turn
  c.dropShort(0, 850, 300);                      // the lip balm let go in mid-air
  c.rub(0, {{500, 330}, {500, 628}}, 2.4, 1.5);  // first on the forehead, then the lips; it rests on
  c.t += 0.2;                                    // the next at once
  c.rub(1, {{410, 538}, {590, 538}}, 1.2, 1.5);  // under each eye
  c.t += 0.2;
  c.rub(2, {{409, 311}, {489, 286}, {569, 311}}, 1.1, 1.0);  // swept from wrinkle to wrinkle
  c.t += 0.2;
  c.pressOutOfTurn(1, 630, 528);
  c.rub(3, {{630, 528}}, 2.4, 1.5);
  c.t += 1.0;
  c.shot("sloppy-face-next");
  c.tap(NEXT_X, NEXT_Y);

  // The face spa. The tweezers and the pimple remover are held below their tips.
  c.t += 2.0;
  c.tap(900, 80);
  c.t += 0.5;
  c.pressOutOfTurn(1, 424, 318);
  const std::vector<std::pair<int, int>> hairs{{378, 306}, {402, 294}, {430, 296}, {452, 330},
                                               {548, 330}, {570, 296}, {598, 294}, {622, 306}};
  std::vector<std::pair<int, int>> spots;
  for (auto [x, y] : hairs) spots.push_back({x, y + 51});
  c.rub(0, spots, 0.3, 1.0);
  c.t += 0.2;
  // Every pimple, then back over the first ones, gone by then, to their neighbours.
  const std::vector<std::pair<int, int>> pimples{{424, 260}, {482, 242}, {546, 248}, {598, 274}, {346, 452},
                                                 {332, 522}, {654, 450}, {670, 518}, {388, 595}, {612, 595}};
  spots.clear();
  for (auto [x, y] : pimples) spots.push_back({x, y + 31});
  c.rub(1, spots, 0.25, 0.5);
  c.t += 0.2;
  c.rub(2, {{500, 470}}, 2.6, 3.0);  // the brush still on the face while the mask fades
  c.t += 0.2;
  c.rub(3, {{500, 480}}, 0.6, 1.0);
  c.t += 7.0;
  c.tap(NEXT_X, NEXT_Y);

  // The leg spa.
  c.t += 2.0;
  c.tap(900, 80);
  c.t += 0.5;
  c.pressOutOfTurn(2, RIGHT_LEG, 410);  // the strip tool before its turn: no strip comes off
  c.dropShort(0, 800, 420);
  c.rub(0, {{RIGHT_LEG, 470}, {LEFT_LEG, 470}}, 1.4, 1.0, 30);
  c.t += 0.2;
  // The wax at once; the bar shows the wax's own half when the right leg is done.
  c.rub(1, {{RIGHT_LEG, 460}, {LEFT_LEG, 460}}, 1.4, 1.0, 30, [&](size_t k) {
    if (k == 0) c.shot("sloppy-legs-wax-half");
  });
  c.t += 0.2;
  c.rub(2, {{RIGHT_LEG, 410}, {LEFT_LEG, 410}}, 0.4, 0.5, 30);  // swept from the right leg to the left
  c.t += 0.3;
  c.pressOutOfTurn(2, 640, 300);  // pressed again while the strips come off
  c.t += 0.5;
  c.shot("sloppy-legs-strips-on");
  c.t += 5.5;
  c.shot("sloppy-legs-strips-off");
  c.rub(3, {{RIGHT_LEG, 475}, {LEFT_LEG, 475}}, 1.4, 2.0, 30);  // resting on the creamed leg
  c.t += 6.5;
  c.shot("sloppy-legs-next");
  c.tap(NEXT_X, NEXT_Y);

  // The body spa.
  c.t += 2.0;
  c.tap(900, 80);
  c.t += 0.5;
  c.pressOutOfTurn(2, 435, 330);  // a stone before its turn
  c.rub(0, {{500, 460}}, 2.4, 1.0);
  c.t += 0.2;
  c.rub(1, {{500, 380}}, 2.4, 1.0);
  c.t += 0.3;
  c.shot("sloppy-body-stone-spots");
  // A stone on the belly first, then from spot to spot, resting on the last.
  c.rub(2, {{500, 560}, {435, 330}, {565, 330}, {435, 450}, {565, 450}}, 0.3, 1.0);
  c.t += 2.6;
  c.rub(3, {{540, 380}}, 0.4, 0);
  c.t += 2.4;
  // The massage: the hands held and moved up and down.
  std::string script = c.text();
  std::ostringstream tail;
  double t = c.t;
  tail << "at " << t << " press 500 390\n";
  for (int i = 0; i < 16; ++i) {
    t += 0.3;
    tail << "at " << t << " move 500 " << (i % 2 ? 330 : 450) << "\n";
  }
  t += 0.1;
  tail << "at " << t << " release 500 450\n";
  t += 1.0;
  tail << "at " << t << " screenshot sloppy-body-next\n";
  tail << "at " << t << " press " << NEXT_X << " " << NEXT_Y << "\nat " << t + 0.1 << " release " << NEXT_X
       << " " << NEXT_Y << "\n";
  t += 1.0;
  tail << "at " << t << " screenshot sloppy-finale\n";
  t += 4.0;
  tail << "at " << t << " screenshot sloppy-after-finale\nat " << t + 0.1 << " quit\n";
  return script + tail.str();
}

size_t count(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

class SloppyPlayRunTest : public testing::TestWithParam<Shape> {};

TEST_P(SloppyPlayRunTest, EveryStepIsDoneOnceAndTheRoundEndsInTheFinale) {
  const Shape& s = GetParam();
  const fs::path dir =
      fs::temp_directory_path() / ("spa-e2e-sloppy-" + std::string(s.name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* keep = std::getenv("SPA_E2E_SHOTS");
  const fs::path shots = keep && *keep ? fs::path(keep) / s.name : dir;
  fs::create_directories(shots);
  std::ofstream(dir / "play.txt") << sloppyRound(s);

  const Outcome r = runGame(
      dir, {"--headless", "--no-ads", "--seed", "5", "--size",
            std::to_string(s.width) + "x" + std::to_string(s.height), "--data-dir", (dir / "data").string(),
            "--script", (dir / "play.txt").string(), "--screenshots", shots.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;

  // Each screen's steps begin once each, in order, and each screen ends ("step: " alone).
  const std::vector<std::pair<const char*, std::vector<const char*>>> screens{
      {"FaceTreatment", {"LipBam", "DarkCircleStick", "WrinkleCream", "RashIce"}},
      {"FaceSpa", {"Tweezer", "PimpleRemover", "MaskBrush", "BlackHead"}},
      {"LegSpa", {"Razor", "Wax", "Strip", "Cream"}},
      {"BodySpa", {"BodyMask", "Towel", "Stone", "Oil"}},
  };
  size_t at = 0;
  for (const auto& [screen, steps] : screens) {
    SCOPED_TRACE(screen);
    at = r.err.find(std::string("screen: ") + screen + "\n", at);
    ASSERT_NE(at, std::string::npos) << r.err;
    for (const char* step : steps) {
      EXPECT_EQ(count(r.err, std::string("step: ") + step + "\n"), 1u) << step;
      at = r.err.find(std::string("step: ") + step + "\n", at);
      ASSERT_NE(at, std::string::npos) << "out of order: " << step;
    }
    at = r.err.find("step: \n", at);
    ASSERT_NE(at, std::string::npos) << "the screen was not finished";
  }
  EXPECT_EQ(count(r.err, "step: \n"), 4u) << "each screen finished once";
  // The body spa's Next leads to the character screen, which greets her once.
  EXPECT_NE(r.err.find("screen: Character\n", at), std::string::npos);
  EXPECT_EQ(count(r.err, "finale: the round is done\n"), 1u);
  EXPECT_EQ(count(r.err, "finale: over\n"), 1u);

  // The strips on both shins while on, off both after; the legs bare at the end.
  struct Shins {
    const char* shot;
    bool bare;
  };
  for (const Shins& c : {Shins{"sloppy-legs-strips-on", false}, Shins{"sloppy-legs-strips-off", true},
                         Shins{"sloppy-legs-next", true}}) {
    SCOPED_TRACE(c.shot);
    const fs::path png = shots / (std::string(c.shot) + ".png");
    EXPECT_EQ(skinAt(s, png, RIGHT_LEG - 25, 480), c.bare);
    EXPECT_EQ(skinAt(s, png, LEFT_LEG - 25, 480), c.bare);
  }
  // The wax's own progress: one leg of two, not what the razor's drain left behind.
  const double half = barFill(s, shots / "sloppy-legs-wax-half.png");
  EXPECT_GT(half, 0.38);
  EXPECT_LT(half, 0.62);
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SloppyPlayRunTest, testing::ValuesIn(SHAPES),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
