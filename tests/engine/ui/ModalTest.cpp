// A popup over a dimmed background takes every press and the back key while it is up: buttons
// and colliders under it, and the components that poll the back key, see nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Counts what reaches it: presses on its collider or its UI, and back keys it polls.
class Watcher : public Component, public PointerDownHandler {
 public:
  int presses = 0, backs = 0, sKeys = 0;
  void onColliderDown() override { ++presses; }
  void onPointerDown(const PointerEvent&) override { ++presses; }

 protected:
  void update() override {
    backs += world().input().keyDown(Key::Back);
    sKeys += world().input().keyDown(Key::S);
  }
};

struct Scene {
  LogCapture quiet;
  World world;
  Watcher* button;    // UI under the popup
  Watcher* collider;  // a collider under the popup, no UI
  Watcher* screen;    // polls the keys, on no object of the popup
  Watcher* inside;    // a button of the popup
  Watcher* owner;     // answers for the popup from outside it
  GameObject* popup;

  Scene() {
    GameObject& canvas = world.createObject("screen");
    canvas.addComponent<Canvas>();
    screen = &canvas.addComponent<Watcher>();
    GameObject& b = world.createObject("button", &canvas);
    b.transform().setSize({200, 200});
    b.addComponent<Image>().raycastTarget = true;
    button = &b.addComponent<Watcher>();
    GameObject& c = world.createObject("collider", &canvas);
    c.transform().setLocalPosition({400, 0, 0});
    c.addComponent<BoxCollider>().size = {200, 200};
    collider = &c.addComponent<Watcher>();
    owner = &world.createObject("owner").addComponent<Watcher>();

    popup = &world.createObject("popup");
    popup->addComponent<Canvas>();
    GameObject& dim = world.createObject("dim", popup);  // the dimmed background, the whole view
    dim.transform().setSize({1680, 960});
    dim.addComponent<Image>().raycastTarget = true;
    GameObject& key = world.createObject("key", popup);
    key.transform().setLocalPosition({0, 250, 0});
    key.transform().setSize({100, 100});
    key.addComponent<Image>().raycastTarget = true;
    inside = &key.addComponent<Watcher>();
    popup->setActive(false);
    world.frame(FRAME);
  }
  // Presses at the button, the collider and the popup's key, then the back and S keys.
  void pressEverything() {
    for (Vec2 p : {Vec2{640, 360}, Vec2{1040, 360}, Vec2{640, 610}}) {
      world.input().pushPointerDown(p);
      world.input().pushPointerUp(p);
      world.frame(FRAME);
    }
    world.input().pushKeyDown(Key::Back);
    world.input().pushKeyDown(Key::S);
    world.frame(FRAME);
    world.input().pushKeyUp(Key::Back);
    world.input().pushKeyUp(Key::S);
    world.frame(FRAME);
  }
};

TEST(ModalTest, APopupThatIsUpTakesEveryPressAndTheBackKey) {
  struct Case {
    const char* name;
    bool shown, setUp, destroyed;
    bool reachesBelow;
  };
  const Case cases[] = {
      {"no popup", false, false, false, true},
      {"set up but hidden", false, true, false, true},
      {"up", true, true, false, false},
      {"up, then destroyed", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.popup->setActive(c.shown);
    if (c.setUp) s.world.setModal(*s.popup, true, s.owner);
    if (c.destroyed) s.world.destroy(*s.popup);
    s.world.frame(FRAME);
    s.pressEverything();
    const int below = c.reachesBelow ? 1 : 0;
    EXPECT_EQ(s.button->presses, below) << "a button under it";
    EXPECT_EQ(s.collider->presses, below) << "a collider under it";
    EXPECT_EQ(s.screen->backs, below) << "the screen's back key";
    EXPECT_EQ(s.screen->sKeys, 1) << "the developer's S key is no popup's";
    if (!c.destroyed) {  // else its button went with it
      EXPECT_EQ(s.inside->presses, c.shown ? 1 : 0) << "its own button";
      EXPECT_EQ(s.inside->backs, c.shown ? 1 : 0);
    }
    EXPECT_EQ(s.owner->backs, 1) << "its owner answers for it";
  }
}

TEST(ModalTest, TheLastPopupUpIsOnTopAndTheOneBelowComesBackWhenItGoes) {
  Scene s;
  s.popup->setActive(true);
  s.world.setModal(*s.popup, true);
  GameObject& second = s.world.createObject("second");
  s.world.setModal(second, true);
  EXPECT_EQ(s.world.topModal(), &second);
  s.pressEverything();
  EXPECT_EQ(s.inside->presses + s.inside->backs, 0) << "the popup below the top one is covered too";
  s.world.setModal(second, false);
  EXPECT_EQ(s.world.topModal(), s.popup);
  s.world.setModal(*s.popup, false);
  EXPECT_EQ(s.world.topModal(), nullptr);
}

}  // namespace
