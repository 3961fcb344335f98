/*
 * Checks box contacts from the outside: which pairs overlap, which calls their objects hear and in
 * what order, and what a point query finds. Scene builds a world whose boxes each write the
 * contact calls they hear into one shared log; a test moves, hides or destroys boxes, runs a step
 * or a frame, and compares the joined log with the expected text. Contacts change only when
 * physics steps, so a change to a box shows in the log after the next step, while point queries
 * answer without one.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Writes every contact call it hears as "label:kind(other object)".
class ContactLog : public Component {
 public:
  // The log is held by reference so that all objects write into one list, which makes the order of
  // calls between objects visible. The list must outlive the calls made on the component.
  ContactLog(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
  void onTriggerEnter(BoxCollider& o) override { note("triggerEnter", o.gameObject()); }
  void onTriggerStay(BoxCollider& o) override { note("triggerStay", o.gameObject()); }
  void onTriggerExit(BoxCollider& o) override { note("triggerExit", o.gameObject()); }
  void onCollisionEnter(BoxCollider& o) override { note("collisionEnter", o.gameObject()); }
  void onCollisionStay(BoxCollider& o) override { note("collisionStay", o.gameObject()); }
  // The exit of a solid contact passes the other object, not its collider, which is why note takes
  // a GameObject.
  void onCollisionExit(GameObject& o) override { note("collisionExit", o); }

 private:
  void note(const char* kind, const GameObject& other) {
    log_.push_back(label_ + ":" + kind + "(" + other.name() + ")");
  }
  std::vector<std::string>& log_;
  std::string label_;
};

// Runs an action the first time its object's contact begins.
class OnFirstEnter : public Component {
 public:
  // Lets a test change the world from inside a contact call, while the step is still delivering.
  explicit OnFirstEnter(std::function<void(OnFirstEnter&, BoxCollider&)> action)
      : action_(std::move(action)) {}
  void onTriggerEnter(BoxCollider& other) override {
    if (done_) return;
    // The mark is needed for actions that cause new contacts: foam made by the action begins its
    // own contact a frame later, and without the mark that would make more foam each time.
    done_ = true;
    action_(*this, other);
  }

 private:
  std::function<void(OnFirstEnter&, BoxCollider&)> action_;
  bool done_ = false;
};

// clang-format off
struct Scene {
  World world;
  std::vector<std::string> log;

  // Adds the collider before the ContactLog, and a test's own components come after both. Position
  // is relative to the parent, if one is given.
  BoxCollider& box(const std::string& name, Vec3 position, Vec2 size = {1, 1}, bool trigger = false,
                   GameObject* parent = nullptr) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setLocalPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    o.addComponent<ContactLog>(log, name);
    return c;
  }
  // What one physics step reported, in delivery order.
  std::string step() { return collect([&] { world.physics().step(); }); }
  // With 0.02 seconds a frame, the expected texts count on one physics step in each frame.
  std::string frame() { return collect([&] { world.frame(0.02f); }); }

 private:
  std::string collect(const std::function<void()>& run) {
    // Emptying the log first means the text holds only this run's calls, and an empty string means
    // nothing was reported.
    log.clear();
    run();
    std::string out;
    for (const std::string& line : log) out += (out.empty() ? "" : " ") + line;
    return out;
  }
};
// clang-format on

void moveTo(BoxCollider& c, float x, float y = 0) { c.transform().setLocalPosition({x, y, 0}); }

TEST(PhysicsTest, ContactBeginsContinuesAndEndsOncePerStep) {
  // Only the sponge gets the trigger flag, yet both objects must hear trigger calls: one trigger
  // makes the whole pair a trigger contact.
  for (const bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "solid");
    const std::string k = trigger ? "trigger" : "collision";
    Scene s;
    BoxCollider& bubble = s.box("bubble", {0, 0, 0});
    // Every component hears it, a disabled one too, the first collider's object first.
    bubble.gameObject().addComponent<ContactLog>(s.log, "bubble-off").setEnabled(false);
    BoxCollider& sponge = s.box("sponge", {3, 0, 0}, {1, 1}, trigger);

    const std::string enter =
        "bubble:" + k + "Enter(sponge) bubble-off:" + k + "Enter(sponge) sponge:" + k + "Enter(bubble)";
    const std::string stay =
        "bubble:" + k + "Stay(sponge) bubble-off:" + k + "Stay(sponge) sponge:" + k + "Stay(bubble)";
    const std::string exit =
        "bubble:" + k + "Exit(sponge) bubble-off:" + k + "Exit(sponge) sponge:" + k + "Exit(bubble)";
    // Both boxes are 1 wide, so at x = 1 the bubble's right edge and the sponge's left edge are
    // both at 0.5 and there is no contact; at 0.9 they overlap by 0.1. The last step shows that a
    // contact that has ended can begin again.
    const struct {
      float x;
      std::string heard;
    } steps[] = {{3, ""},       {1, ""},  // edges that only touch are no contact
                 {0.5f, enter}, {0.5f, stay}, {0.9f, stay}, {3, exit}, {3, ""}, {-0.5f, enter}};
    for (const auto& st : steps) {
      moveTo(sponge, st.x);
      EXPECT_EQ(s.step(), st.heard) << "sponge at " << st.x;
    }
  }
}

TEST(PhysicsTest, EndedContactsGoOutBeforeNewOnes) {
  Scene s;
  s.box("foam", {3, 0, 0});  // registered first, so its pair sorts first
  s.box("bubble", {0, 0, 0});
  BoxCollider& sponge = s.box("sponge", {0, 0, 0}, {1, 1}, true);
  EXPECT_EQ(s.step(), "bubble:triggerEnter(sponge) sponge:triggerEnter(bubble)");
  // One move ends the contact with the bubble and begins one with the foam, so a single step has
  // to report both.
  moveTo(sponge, 3);
  EXPECT_EQ(s.step(),
            "bubble:triggerExit(sponge) sponge:triggerExit(bubble) foam:triggerEnter(sponge) "
            "sponge:triggerEnter(foam)");
}

// One box of a geometry case: its own parent carries parentScale.
struct BoxSpec {
  // The cases fill these fields by position, so the order of the members matters: {{0.55f, 0, 0},
  // {0.2f, 0.2f}} sets position and size and leaves the rest at their defaults.
  Vec3 position;
  Vec2 size{1, 1};
  Vec3 euler{};
  Vec3 scale{1, 1, 1};
  Vec2 offset{};
  Vec3 parentScale{1, 1, 1};
};

// The position is in the parent's units: under a parent scaled by 1/72, x = 100 lies at 100/72 in
// the world. Each box has a parent of its own, so two boxes can carry different parent scales.
BoxCollider& makeBox(Scene& s, const std::string& name, const BoxSpec& b) {
  GameObject& parent = s.world.createObject(name + "-parent");
  parent.transform().setLocalScale(b.parentScale);
  BoxCollider& c = s.box(name, b.position, b.size, false, &parent);
  c.offset = b.offset;
  c.transform().setLocalEulerAngles(b.euler);
  c.transform().setLocalScale(b.scale);
  return c;
}

TEST(PhysicsTest, OverlapFollowsTheWholeTransform) {
  // A box 72 wide becomes 1 wide in the world and reaches 0.5. A box 0.2 wide at 0.55 starts at
  // 0.45 and touches it; at 0.65 it starts at 0.55 and does not.
  constexpr float CANVAS = 1.0f / 72;
  const Vec3 canvas{CANVAS, CANVAS, 1};
  // A unit box turned by 45 degrees reaches about 0.707 along each axis. A tip therefore passes a
  // side at 0.65, two tips meet with centres 1.3 apart but not 1.5, and a corner at (0.6, 0.6) is
  // missed because the diamond's edge runs along x + y = 0.707.
  const Vec3 turn45{0, 0, 45};
  // A half turn about y negates x, so the box keeps its size while an offset of 1 moves to -1.
  const Vec3 mirror{0, 180, 0};
  // Boxes flattened to a line, by a zero scale or a quarter turn about x, make no contact even
  // with a box at the same centre. In the stretched cases the final 1 x 1 box reaches 0.5, so a
  // side at 0.45 touches and one at 0.55 does not.
  const struct {
    const char* name;
    BoxSpec a, b;
    bool touching;
    // clang-format off
  } cases[] = {
      {"canvas box reaches 0.5 world units", {{0, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas}, {{0.55f, 0, 0}, {0.2f, 0.2f}}, true},
      {"canvas box stops at 0.5 world units", {{0, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas}, {{0.65f, 0, 0}, {0.2f, 0.2f}}, false},
      {"canvas boxes sharing an edge", {{100, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas},
       {{172, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas}, false},
      {"canvas boxes one pixel into each other", {{100, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas},
       {{171, 0, 0}, {72, 72}, {}, {1, 1, 1}, {}, canvas}, true},
      {"45 degrees: bounds meet, diamond misses the corner", {{0, 0, 0}, {1, 1}, turn45}, {{1.1f, 1.1f, 0}}, false},
      {"45 degrees: diamond tip pokes past the side", {{0, 0, 0}, {1, 1}, turn45}, {{0.75f, 0, 0}, {0.2f, 0.2f}}, true},
      {"two diamonds tip to tip", {{0, 0, 0}, {1, 1}, turn45}, {{1.3f, 0, 0}, {1, 1}, turn45}, true},
      {"two diamonds apart", {{0, 0, 0}, {1, 1}, turn45}, {{1.5f, 0, 0}, {1, 1}, turn45}, false},
      {"mirrored keeps its width", {{0, 0, 0}, {2, 1}, mirror}, {{0.9f, 0, 0}, {0.2f, 0.2f}}, true},
      {"mirrored keeps its height", {{0, 0, 0}, {2, 1}, mirror}, {{0, 0.7f, 0}, {0.2f, 0.2f}}, false},
      {"mirrored moves its offset across", {{0, 0, 0}, {1, 1}, mirror, {1, 1, 1}, {1, 0}}, {{-1, 0, 0}, {0.2f, 0.2f}}, true},
      {"mirrored offset leaves its old side", {{0, 0, 0}, {1, 1}, mirror, {1, 1, 1}, {1, 0}}, {{1, 0, 0}, {0.2f, 0.2f}}, false},
      // The parent's stretch applies after the child's quarter turn: 1 x 0.5 becomes 1 x 1.
      {"stretched parent, turned child, wide", {{0, 0, 0}, {1, 0.5f}, {0, 0, 90}, {1, 1, 1}, {}, {2, 1, 1}},
       {{0.55f, 0, 0}, {0.2f, 0.2f}}, true},
      {"stretched parent, turned child, short", {{0, 0, 0}, {1, 0.5f}, {0, 0, 90}, {1, 1, 1}, {}, {2, 1, 1}},
       {{0, 0.65f, 0}, {0.2f, 0.2f}}, false},
      {"zero scale", {{0, 0, 0}, {1, 1}, {}, {0, 1, 1}}, {{0, 0, 0}}, false},
      {"quarter turn about x leaves a line", {{0, 0, 0}, {1, 1}, {90, 0, 0}}, {{0, 0, 0}}, false},
      {"one inside the other", {{0, 0, 0}, {4, 4}}, {{0.3f, 0.2f, 0}, {0.5f, 0.5f}}, true},
      {"corners meeting at a point", {{0, 0, 0}}, {{1, 1, 0}}, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (const bool swapped : {false, true}) {  // each box's own edges must be tried
      SCOPED_TRACE(std::string(c.name) + (swapped ? " (registered b first)" : ""));
      Scene s;
      BoxCollider* a = nullptr;
      BoxCollider* b = nullptr;
      // Boxes register in the order they are made, so this swaps which one comes first in the
      // pair.
      if (swapped) b = &makeBox(s, "b", c.b);
      a = &makeBox(s, "a", c.a);
      if (!swapped) b = &makeBox(s, "b", c.b);
      s.world.physics().step();
      // The question is asked from both sides because a contact has no direction.
      EXPECT_EQ(a->isTouching(*b), c.touching);
      EXPECT_EQ(b->isTouching(*a), c.touching);
      EXPECT_EQ(s.world.physics().contactCount(), c.touching ? 1u : 0u);
    }
  }
}

// Switching a collider off and hiding its object, directly or through a parent, look the same from
// outside: one exit, then silence, then a new enter when it returns.
TEST(PhysicsTest, HiddenOrDisabledCollidersTakeNoPartAndEndTheirContacts) {
  Scene s;
  GameObject& tray = s.world.createObject("tray");
  s.box("bubble", {0, 0, 0}, {1, 1}, true);
  BoxCollider& sponge = s.box("sponge", {0, 0, 0}, {1, 1}, false, &tray);
  const std::string enter = "bubble:triggerEnter(sponge) sponge:triggerEnter(bubble)";
  const std::string exit = "bubble:triggerExit(sponge) sponge:triggerExit(bubble)";

  EXPECT_EQ(s.step(), enter);
  sponge.setEnabled(false);
  // The exit still goes to both objects, including the one whose collider is now off.
  EXPECT_EQ(s.step(), exit);
  EXPECT_EQ(s.step(), "");
  sponge.setEnabled(true);
  EXPECT_EQ(s.step(), enter);
  tray.setActive(false);  // hiding the parent hides the sponge
  EXPECT_EQ(s.step(), exit);
  EXPECT_EQ(s.step(), "");
  EXPECT_EQ(s.world.physics().contactCount(), 0u);
  tray.setActive(true);
  EXPECT_EQ(s.step(), enter);

  // A collider made on a hidden object joins only once the object shows.
  GameObject& shelf = s.world.createObject("shelf");
  shelf.setActive(false);
  BoxCollider& towel = s.box("towel", {0, 0, 0}, {1, 1}, true, &shelf);
  s.step();
  // Only bubble and sponge count here; the towel overlaps both but its shelf is hidden.
  EXPECT_EQ(s.world.physics().contactCount(), 1u);
  shelf.setActive(true);
  s.step();
  // Three boxes in one place make three pairs: bubble with sponge, bubble with towel, sponge with
  // towel.
  EXPECT_EQ(s.world.physics().contactCount(), 3u);

  // Destroyed sides end their contacts without an exit, even before the frame frees them.
  s.world.destroy(tray);
  EXPECT_EQ(s.step(), "bubble:triggerStay(towel) towel:triggerStay(bubble)");
  s.world.destroy(towel);
  EXPECT_EQ(s.step(), "");
  EXPECT_EQ(s.world.physics().contactCount(), 0u);
}

TEST(PhysicsTest, TouchingIsAsOfTheLastStep) {
  Scene s;
  BoxCollider& bubble = s.box("bubble", {0, 0, 0});
  BoxCollider& sponge = s.box("sponge", {0.5f, 0, 0});
  // The boxes already overlap, but contacts are found only by a step.
  EXPECT_FALSE(bubble.isTouching(sponge));  // no step yet
  s.step();
  EXPECT_TRUE(bubble.isTouching(sponge));
  EXPECT_TRUE(sponge.isTouching(bubble));
  moveTo(sponge, 5);
  // The move alone changes nothing: the answer stays that of the last step until the next one
  // runs.
  EXPECT_TRUE(bubble.isTouching(sponge));
  s.step();
  EXPECT_FALSE(bubble.isTouching(sponge));
  EXPECT_EQ(s.world.physics().contactCount(), 0u);

  // Two boxes of one object never pair with each other.
  BoxCollider& towel = s.box("towel", {20, 0, 0});
  // A second collider on the towel's own object, far from the other boxes, so a pair counted here
  // could only be the object with itself.
  BoxCollider& fold = towel.gameObject().addComponent<BoxCollider>();
  s.step();
  EXPECT_FALSE(towel.isTouching(fold));
  EXPECT_EQ(s.world.physics().contactCount(), 0u);
}

TEST(PhysicsTest, TopmostIsTheLastInTreeOrder) {
  Scene s;
  // The tree order is back, badge, front, since a child comes right after its parent and before
  // the parent's next sibling. That differs from the order in which they were made.
  BoxCollider& back = s.box("back", {0, 0, 0}, {4, 4});
  BoxCollider& front = s.box("front", {0, 0, 0}, {2, 2});
  // Registered last but drawn between the two: under "back" in the tree.
  BoxCollider& badge = s.box("badge", {0, 0, 0}, {1, 1}, false, &back.gameObject());
  PhysicsWorld& physics = s.world.physics();

  // No step has run in this test: the query looks at the boxes as they are now, and so sees each
  // change below at once.
  EXPECT_EQ(physics.topmostAt({0, 0}), &front);
  // At x = 1.5 the front box, which reaches 1, is passed, while the back one reaches 2.
  EXPECT_EQ(physics.topmostAt({1.5f, 0}), &back);  // only the big one reaches
  EXPECT_EQ(physics.topmostAt({9, 0}), nullptr);
  front.setEnabled(false);
  EXPECT_EQ(physics.topmostAt({0, 0}), &badge);
  badge.gameObject().setActive(false);
  EXPECT_EQ(physics.topmostAt({0, 0}), &back);
  // The badge goes with its parent and the front box is still switched off, so no box is left to
  // find.
  s.world.destroy(back.gameObject());
  EXPECT_EQ(physics.topmostAt({0, 0}), nullptr);
}

// The bubble acts in its own enter call, before the sponge has heard of the contact. What the
// sponge still hears depends on whether both colliders are still there: after a destroy it hears
// nothing, after a switch-off it hears the enter and then the exit a frame later.
TEST(PhysicsTest, HandlersMayDestroyDisableOrAddColliders) {
  using Action = std::function<void(OnFirstEnter&, BoxCollider&)>;
  // New colliders join from the next step on, so foam made in the first frame enters in the
  // second. The foam has no ContactLog, which is why only the bubble's and the sponge's side of
  // its contacts show.
  const struct {
    const char* name;
    Action action;
    std::vector<std::string> frames;  // what each frame reports
  } cases[] = {
      {"pops itself",
       [](OnFirstEnter& self, BoxCollider&) { self.world().destroy(self.gameObject()); },
       {"bubble:triggerEnter(sponge)", "", ""}},
      {"pops the other",
       [](OnFirstEnter& self, BoxCollider& other) { self.world().destroy(other.gameObject()); },
       {"bubble:triggerEnter(sponge)", "", ""}},
      {"removes its own collider",
       [](OnFirstEnter& self, BoxCollider&) {
         // Only the collider goes and the bubble object lives on, yet the contact ends without an
         // exit, just as when the whole object is destroyed.
         self.world().destroy(*self.gameObject().getComponent<BoxCollider>());
       },
       {"bubble:triggerEnter(sponge)", "", ""}},
      {"switches the other off",
       [](OnFirstEnter&, BoxCollider& other) { other.setEnabled(false); },
       {"bubble:triggerEnter(sponge) sponge:triggerEnter(bubble)",
        "bubble:triggerExit(sponge) sponge:triggerExit(bubble)", ""}},
      {"blows more foam",
       [](OnFirstEnter& self, BoxCollider&) {
         GameObject& foam = self.world().createObject("foam");
         foam.addComponent<BoxCollider>().isTrigger = true;
       },
       {"bubble:triggerEnter(sponge) sponge:triggerEnter(bubble)",
        "bubble:triggerStay(sponge) sponge:triggerStay(bubble) bubble:triggerEnter(foam) "
        "sponge:triggerEnter(foam)",
        "bubble:triggerStay(sponge) sponge:triggerStay(bubble) bubble:triggerStay(foam) "
        "sponge:triggerStay(foam)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    BoxCollider& bubble = s.box("bubble", {0, 0, 0}, {1, 1}, true);
    // Added after the ContactLog that box() attaches, so the bubble's line is in the log before
    // the action changes anything.
    bubble.gameObject().addComponent<OnFirstEnter>(c.action);
    s.box("sponge", {0.5f, 0, 0});
    for (size_t f = 0; f < c.frames.size(); ++f) EXPECT_EQ(s.frame(), c.frames[f]) << "frame " << f;
  }
}

// The corners are read in world units, after the scale of the parent and the turn of the object
// itself.
TEST(BoxColliderTest, CornersAndPointsFollowTheTransform) {
  World world;
  GameObject& canvas = world.createObject("canvas");
  // Halves all that lies below it: the object at 2 comes to world x = 1, the 2 x 4 box measures 1
  // x 2, and the offset of 1 counts as 0.5.
  canvas.transform().setLocalScale({0.5f, 0.5f, 1});
  GameObject& mirror = world.createObject("mirror", &canvas);
  mirror.transform().setLocalPosition({2, 0, 0});
  mirror.transform().setLocalEulerAngles({0, 180, 0});
  auto& box = mirror.addComponent<BoxCollider>();
  box.size = {2, 4};
  box.offset = {1, 0};

  // Mirrored, the offset lands left of the object: x from 0 to 1 (world), y from -1 to 1.
  const auto corners = box.worldCorners();
  // Sums the cross products of neighbouring corners, which gives twice the signed area: 4 for this
  // 1 x 2 box. The sign is positive only for counter-clockwise corners, and a mirrored box must
  // keep that order although a flip reverses it.
  float area = 0, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < 4; ++i) {
    // The remainder joins the last corner back to the first; without that edge the area would be
    // wrong.
    const Vec2 p = corners[i], q = corners[(i + 1) % 4];
    area += p.x * q.y - q.x * p.y;
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
    maxY = std::max(maxY, p.y);
  }
  EXPECT_GT(area, 0) << "counter-clockwise";
  EXPECT_NEAR(area / 2, 2.0f, 1e-4f);
  EXPECT_NEAR(minX, 0, 1e-5f);
  EXPECT_NEAR(maxX, 1, 1e-5f);
  EXPECT_NEAR(minY, -1, 1e-5f);
  EXPECT_NEAR(maxY, 1, 1e-5f);

  EXPECT_TRUE(box.overlapsPoint({0.5f, 0.9f}));
  EXPECT_TRUE(box.overlapsPoint({1, 0}));  // a tap on the edge counts
  EXPECT_FALSE(box.overlapsPoint({1.5f, 0}));
  EXPECT_FALSE(box.overlapsPoint({-0.5f, 0}));

  // Turned 45 degrees: half sizes 0.5 along (1, 1) and 1 along (-1, 1), both over root 2.
  mirror.transform().setLocalEulerAngles({0, 0, 45});
  constexpr float R = 0.70710678f;
  // The box's centre after the turn: the object is at world x = 1, and the offset of 1, halved by
  // the canvas and turned by 45 degrees, adds 0.5 * R to both x and y.
  const Vec2 c{0.5f * (2 + R), 0.5f * R};
  EXPECT_TRUE(box.overlapsPoint(c));
  // Going up by 0.9 moves 0.9 * R, about 0.64, along (1, 1), which is past the half size of 0.5
  // there.
  EXPECT_FALSE(box.overlapsPoint({c.x, c.y + 0.9f}));                // inside the unturned box
  // This point is 0.9 from the centre along (-1, 1), within the half size of 1.
  EXPECT_TRUE(box.overlapsPoint({c.x - 0.9f * R, c.y + 0.9f * R}));  // outside the unturned box
}

}  // namespace
}  // namespace engine
