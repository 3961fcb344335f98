// The grown-ups' gate's question as it is drawn, in every language at a tablet's 4:3, the
// reference 16:9 and a phone's 21:9: the box of its drawn lines (the text's quad on the software
// renderer, with its four widest digit words) keeps clear of the close button's picture, so no
// word runs under the cross however the question wraps.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/screens/GrownUpGate.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60;

using Shape = ViewShape;

// Output pixels, y down.
struct Box {
  // Starts inside out, so the first point added sets all four sides, and a box that got no point
  // is recognised by its right lying left of its left.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  void add(float x, float y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  bool empty() const { return right < left; }
  // True also for boxes that only come nearer than the clearance. With a clearance of 6 and a
  // right side at 100, a box on the same rows starting at 105 counts as overlapping and one at 106
  // does not. A box without points overlaps nothing.
  bool overlaps(const Box& o, float clearance) const {
    return left < o.right + clearance && o.left < right + clearance && top < o.bottom + clearance &&
           o.top < bottom + clearance;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

class GateQuestionTest : public ::testing::TestWithParam<Shape>, protected RenderedWorld {
 protected:
  static void SetUpTestSuite() {
    // Must come before SDL_Init, which picks the video driver; the dummy one needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    game::registerGameComponents();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    const Shape s = GetParam();
    ASSERT_TRUE(openGameAt(fs::path(SPA_SOURCE_DIR) / "assets", s.width, s.height)) << SDL_GetError();
  }
  void TearDown() override { closeRenderedWorld(); }
};

}  // namespace

TEST_P(GateQuestionTest, TheQuestionsLinesKeepClearOfTheCloseButtonInEveryLanguage) {
  LogCapture log;
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  game::GrownUpGate* gate = game::GrownUpGate::open(*world, [] {});
  ASSERT_NE(gate, nullptr);
  world->frame(FRAME);
  ASSERT_NE(gate->question, nullptr);
  // Scaled with the output's height: 6 pixels at 720, 9 at 1080.
  const float clearance = 6.0f * float(GetParam().height) / 720.0f;  // a few reference pixels

  // The same gate stays open for every language; only its question's text is replaced.
  for (const std::string& tag : world->resources().strings().languages()) {
    SCOPED_TRACE(tag);
    world->resources().setLanguage(tag);
    const Strings& s = world->resources().strings();
    // The widest digit word four times: the longest question the language can ask.
    int widest = 0, widestWidth = -1;
    // Each word is measured by itself, without the question's box, at the size the question is
    // drawn in. Starting from -1 lets the first digit win whatever its width; on a tie the lower
    // digit stays.
    for (int d = 0; d < 10; ++d) {
      const int w =
          drawer->measureText(s.get(game::GrownUpGate::digitKey(d)), gate->question->fontSize, 0, 0).width;
      if (w > widestWidth) widest = d, widestWidth = w;
    }
    gate->question->text = game::GrownUpGate::questionText({widest, widest, widest, widest}, s);
    world->frame(FRAME);

    // Built anew for each language, after the frame that follows the new text, so the boxes belong
    // to this question.
    DrawList list;
    list.build(*world);
    Box cross, question;
    for (const DrawItem& item : list.items()) {
      if (item.kind == DrawKind::Quads && item.sprite && item.sprite->path == "Shell/ButtonCross")
        for (uint32_t v = item.first; v < item.first + item.count; ++v)
          cross.add(list.vertices()[v].x, list.vertices()[v].y);
      if (item.kind != DrawKind::Text) continue;
      // For a text item, first is an index into the list's texts; for the quads above it is the
      // first of count vertices.
      const TextDraw& text = list.texts()[item.first];
      // The question is told from the other texts drawn by its words, so the comparison needs the
      // very string set on the gate.
      if (!text.text || *text.text != gate->question->text) continue;
      const SdlTexts::TextTexture* drawn = drawer->texts().textFor(text);
      ASSERT_NE(drawn, nullptr);
      SDL_Vertex corners[4];
      // The corners are of the quad the renderer draws for the text, not of the layout's box, so
      // the check follows the lines as they really wrap.
      ASSERT_TRUE(drawer->texts().textVertices(text, *drawn, corners));
      for (const SDL_Vertex& c : corners) question.add(c.position.x, c.position.y);
    }
    // Both boxes must have points before they are compared: an empty one overlaps nothing, and the
    // check below would pass without having compared anything if the sprite or the text were not
    // found.
    ASSERT_FALSE(cross.empty()) << "the close button is drawn";
    ASSERT_FALSE(question.empty()) << "the question is drawn: " << gate->question->text;
    EXPECT_FALSE(question.overlaps(cross, clearance))
        << "\"" << gate->question->text << "\" drawn at " << question << ", the cross at " << cross;
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, GateQuestionTest,
                         ::testing::Values(TABLET_4X3, REFERENCE_16X9, PHONE_21X9), shapeName);
