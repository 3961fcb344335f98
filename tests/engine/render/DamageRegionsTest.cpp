// Which parts of the view a frame draws again, from this frame's items against the last's.

#include "engine/render/DamageRegions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

const PixelRect VIEW{0, 0, 1280, 720};

DamageItem item(uint64_t key, PixelRect bounds, bool whole = false) { return {key, bounds, whole}; }

// A steady screen: a background, a character, a tool, a cloud, a scaled button.
std::vector<DamageItem> screen() {
  return {item(1, VIEW), item(2, {200, 60, 780, 720}), item(3, {1040, 100, 1170, 230}),
          item(4, {300, 10, 600, 150}), item(5, {20, 20, 130, 130}, true)};
}

struct Case {
  const char* name;
  // The second frame, made from the steady screen.
  std::vector<DamageItem> (*next)();
  std::vector<PixelRect> regions;
};

class DamageRegionsCases : public ::testing::TestWithParam<Case> {};

TEST_P(DamageRegionsCases, TheSecondFrameRedrawsWhatChanged) {
  DamageRegions damage;
  EXPECT_EQ(damage.update(screen(), VIEW), std::vector<PixelRect>{VIEW});  // the first frame: everything
  EXPECT_TRUE(damage.full());
  EXPECT_EQ(damage.update(GetParam().next(), VIEW), GetParam().regions);
  EXPECT_FALSE(damage.full());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DamageRegionsCases,
    ::testing::Values(Case{"NothingChanged", [] { return screen(); }, {}},
                      Case{"ToolMovedAFewPixels",
                           [] {
                             auto s = screen();
                             s[2] = item(33, {1030, 100, 1160, 230});
                             return s;
                           },
                           {{1030, 100, 1170, 230}}},
                      Case{"ToolMovedFarRedrawsBothPlaces",
                           [] {
                             auto s = screen();
                             s[2] = item(33, {400, 500, 530, 630});
                             return s;
                           },
                           {{400, 500, 530, 630}, {1040, 100, 1170, 230}}},
                      Case{"ItemGoneRedrawsWhereItWas",
                           [] {
                             auto s = screen();
                             s.erase(s.begin() + 2);
                             return s;
                           },
                           {{1040, 100, 1170, 230}}},
                      Case{"ItemAddedOnTop",
                           [] {
                             auto s = screen();
                             s.push_back(item(9, {600, 600, 700, 700}));
                             return s;
                           },
                           {{600, 600, 700, 700}}},
                      // The same items in another order: the character is now drawn after the tool.
                      Case{"ItemsSwappedInTheOrder",
                           [] {
                             auto s = screen();
                             std::swap(s[1], s[2]);
                             return s;
                           },
                           {{200, 60, 780, 720}}},
                      // A change touching the scaled button takes all of it, never a part.
                      Case{"RegionTouchingAWholeItemTakesAllOfIt",
                           [] {
                             auto s = screen();
                             s.push_back(item(9, {100, 100, 160, 160}));
                             return s;
                           },
                           {{20, 20, 160, 160}}},
                      // Closer than a draw-list pass is worth: one region over both.
                      Case{"TwoChangesCloseTogetherBecomeOne",
                           [] {
                             auto s = screen();
                             s.push_back(item(9, {800, 400, 864, 464}));
                             s.push_back(item(10, {928, 400, 992, 464}));
                             return s;
                           },
                           {{800, 400, 992, 464}}},
                      Case{"ChangesOffTheViewAreClipped",
                           [] {
                             auto s = screen();
                             s.push_back(item(9, {1200, 700, 1400, 900}));
                             return s;
                           },
                           {{1200, 700, 1280, 720}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DamageRegionsTest, ManyOrLargeChangesBecomeOneFullRedraw) {
  DamageRegions damage;
  damage.update(screen(), VIEW);
  auto big = screen();
  big[1] = item(22, {0, 0, 1100, 700});  // most of the view
  EXPECT_EQ(damage.update(big, VIEW), std::vector<PixelRect>{VIEW});
  EXPECT_TRUE(damage.full());

  // Twenty scattered sparks: at most MAX_REGIONS regions, covering every one of them.
  auto sparks = big;
  for (int i = 0; i < 20; ++i)
    sparks.push_back(item(100 + i, {i * 60, (i * 97) % 600, i * 60 + 12, (i * 97) % 600 + 12}));
  damage.update(big, VIEW);
  const auto& regions = damage.update(sparks, VIEW);
  EXPECT_FALSE(damage.full());
  EXPECT_GT(regions.size(), 1u);
  EXPECT_LE(regions.size(), DamageRegions::MAX_REGIONS);
  for (int i = 0; i < 20; ++i) {
    const PixelRect spark = sparks[5 + i].bounds;
    bool covered = false;
    for (const PixelRect& r : regions) covered = covered || r.contains(spark);
    EXPECT_TRUE(covered) << "spark " << i;
  }
}

// 32 small pictures across the view changing in place (a field of twinkles) on a steady
// screen, and 32 added: a few regions that hold every change, not a full redraw.
TEST(DamageRegionsTest, ThirtyTwoScatteredChangesGiveAFewRegions) {
  auto scattered = [](uint64_t keys) {
    auto s = screen();
    for (int i = 0; i < 32; ++i) {
      const int x = 20 + (i % 8) * 155 + (i * 37) % 60, y = 20 + (i / 8) * 170 + (i * 53) % 80;
      s.push_back(item(keys + uint64_t(i), {x, y, x + 40, y + 40}));
    }
    return s;
  };
  struct Case {
    const char* name;
    std::vector<DamageItem> before, after;
  };
  const Case cases[] = {
      {"in place", scattered(100), scattered(200)},
      {"added", screen(), scattered(200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageRegions damage;
    damage.update(c.before, VIEW);
    const auto& regions = damage.update(c.after, VIEW);
    EXPECT_FALSE(damage.full());
    EXPECT_GE(regions.size(), 2u);
    EXPECT_LE(regions.size(), DamageRegions::MAX_REGIONS);
    for (size_t i = c.after.size() - 32; i < c.after.size(); ++i) {
      bool covered = false;
      for (const PixelRect& r : regions) covered = covered || r.contains(c.after[i].bounds);
      EXPECT_TRUE(covered) << "change " << i;
    }
  }
}

TEST(DamageRegionsTest, AResetOrANewViewRedrawsEverything) {
  DamageRegions damage;
  damage.update(screen(), VIEW);
  EXPECT_TRUE(damage.update(screen(), VIEW).empty());
  damage.reset();
  EXPECT_EQ(damage.update(screen(), VIEW), std::vector<PixelRect>{VIEW});
  const PixelRect turned{0, 0, 720, 1280};
  EXPECT_EQ(damage.update(screen(), turned), std::vector<PixelRect>{turned});
  EXPECT_TRUE(damage.update(screen(), turned).empty());
}

}  // namespace
