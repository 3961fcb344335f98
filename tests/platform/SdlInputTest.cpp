// SDL events, pushed into SDL's own queue and read back as the frame loop reads them, become
// the engine's input: one press, drag and release each, and the back key from either key.

#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/ui/Input.h"

namespace engine::platform {
namespace {

using Type = InputEvent::Type;

class SdlInputTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlInput::setHints();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_Quit(); }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  }
  void finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  void key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }
  // What the frame loop does: drain SDL's queue into the engine, then start a frame.
  std::vector<InputEvent> frame() {
    for (SDL_Event e; SDL_PollEvent(&e);) sdl.handle(e);
    input.beginFrame();
    return input.frameEvents();
  }
  static std::vector<Type> types(const std::vector<InputEvent>& events) {
    std::vector<Type> t;
    for (const auto& e : events) t.push_back(e.type);
    return t;
  }

  Input input;
  SdlInput sdl{input};
};

TEST_F(SdlInputTest, AMouseDragIsOnePressMovesAndOneReleaseInViewPixelsFromTheBottom) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
  mouse(SDL_MOUSEMOTION, 150, 650);
  mouse(SDL_MOUSEBUTTONUP, 200, 600);
  const auto events = frame();
  ASSERT_EQ(types(events), (std::vector{Type::PointerDown, Type::PointerMove, Type::PointerUp}));
  EXPECT_EQ(events[0].position.x, 100);
  EXPECT_EQ(events[0].position.y, 20);
  EXPECT_EQ(events[2].position.y, 120);
  EXPECT_TRUE(input.pointerReleasedThisFrame());
}

TEST_F(SdlInputTest, AFingerActsOnceEvenWithTheMouseEventsSdlMakesFromIt) {
  // A phone delivers the finger and, unless told not to, a mouse copy of it.
  finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERMOTION, 0.6f, 0.5f);
  mouse(SDL_MOUSEMOTION, 768, 360, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERUP, 0.6f, 0.5f);
  mouse(SDL_MOUSEBUTTONUP, 768, 360, SDL_TOUCH_MOUSEID);
  const auto events = frame();
  ASSERT_EQ(types(events), (std::vector{Type::PointerDown, Type::PointerMove, Type::PointerUp}));
  EXPECT_FLOAT_EQ(events[1].position.x, 768);
  EXPECT_FLOAT_EQ(events[1].position.y, 360);

  // Copies that come on their own (SDL sends them ahead of the finger) are still not a press.
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);
  mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID);
  EXPECT_TRUE(frame().empty());
}

TEST_F(SdlInputTest, OnlyThePrimaryPointerCounts) {
  finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1);
  finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2);  // a second finger while the first is down
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);     // and the mouse
  finger(SDL_FINGERUP, 0.9f, 0.9f, 2);
  finger(SDL_FINGERUP, 0.1f, 0.1f, 1);
  EXPECT_EQ(types(frame()), (std::vector{Type::PointerDown, Type::PointerUp}));
}

TEST_F(SdlInputTest, LetterboxedAndHighDpiPositionsLandInTheView) {
  // A 1000 x 1000 point window on a 2000 x 2000 pixel output: the view is 2000 x 1125 with
  // bars of 437 px above and below.
  sdl.setGeometry(1000, 1000, 2000, 2000, SDL_Rect{0, 437, 2000, 1125});
  mouse(SDL_MOUSEBUTTONDOWN, 500, 500);
  const auto events = frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FLOAT_EQ(events[0].position.x, 1000);
  EXPECT_FLOAT_EQ(events[0].position.y, 1125 - (1000 - 437));
}

TEST_F(SdlInputTest, EscapeAndTheAndroidBackKeyAreTheBackKeyOncePerPress) {
  struct Case {
    SDL_Keycode sym;
    Key key;
  };
  for (const Case c : {Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_AC_BACK, Key::Back}, Case{SDLK_s, Key::S}}) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    key(SDL_KEYDOWN, c.sym);
    key(SDL_KEYDOWN, c.sym, true);  // held: the system repeats it
    frame();
    EXPECT_TRUE(input.keyDown(c.key));
    key(SDL_KEYUP, c.sym);
    frame();
    EXPECT_FALSE(input.keyDown(c.key));
    EXPECT_FALSE(input.keyHeld(c.key));
  }
  key(SDL_KEYDOWN, SDLK_a);
  EXPECT_TRUE(frame().empty());
}

TEST_F(SdlInputTest, LosingFocusMidPressReleasesThePointer) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  EXPECT_EQ(types(frame()), std::vector{Type::PointerUp});
  EXPECT_FALSE(input.pointerHeld());
}

}  // namespace
}  // namespace engine::platform
