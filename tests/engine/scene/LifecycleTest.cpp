// Life cycle of components and objects: the order of the hooks, start on first enable,
// deferred destroy and what it ends, look-ups, scene loads.

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// The tests step a World by hand, frame by frame, and compare the hooks that ran with an expected
// list. A Recorder writes its label and the hook's name to the vector that journal points at, so
// one log shows the order within a component and across objects. The fixture registers the
// Recorder type and points journal at its own lines before the test body runs, then lets go of it
// afterwards. Tests clear lines between phases, so a comparison covers just the steps since the
// last clear.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
 public:
  // awake is logged inside addComponent, before the caller can set a label, so a component made in
  // code logs its first hooks as "r". One made from a layout already has its label when it awakes.
  std::string label = "r";
  int updates = 0;
  // Does nothing while journal is null, so a Recorder can exist without a running fixture.
  void note(const char* what) {
    if (journal) journal->push_back(label + "." + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    note("update");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("Ping"); }
  // Makes label settable from layout JSON and Ping callable by name through invoke.
  static void describe(Describe<Recorder>& d) {
    d.field("label", &Recorder::label);
    d.operation("Ping", &Recorder::Ping);
  }
};

struct LifecycleTest : ::testing::Test {
  std::vector<std::string> lines;
  LifecycleTest() {
    // The fixture is built anew for each test, so the same name is added again and again when
    // several tests run in one process.
    Registry::global().add<Recorder>("Recorder");
    journal = &lines;
  }
  ~LifecycleTest() override { journal = nullptr; }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
  World world;
  auto& o = world.createObject("o");
  o.addComponent<Recorder>();
  // awake and enable run within addComponent itself; start is held back until the next frame.
  EXPECT_EQ(lines, (std::vector<std::string>{"r.awake", "r.enable"}));
  world.frame(1 / 60.f);
  world.frame(1 / 60.f);
  // The first frame gives start and then update; the second gives update alone.
  EXPECT_EQ(lines, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update", "r.update"}));
  lines.clear();
  // Hiding disables at once and the hidden frame adds no update. Showing again enables a second
  // time but brings no second start.
  o.setActive(false);
  world.frame(1 / 60.f);
  o.setActive(true);
  world.destroy(o);
  EXPECT_EQ(world.objectCount(), 1u) << "destroy waits for the end of the frame";
  world.frame(1 / 60.f);
  EXPECT_EQ(lines, (std::vector<std::string>{"r.disable", "r.enable", "r.disable", "r.destroy"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentDisabledInLayoutStartsWhenFirstEnabled) {
  World world;
  std::vector<std::string> errors;
  Layouts layouts("", nullptr);
  auto file = layouts.parse("t.json", R"({"objects": [{"name": "A", "components": [
      {"type": "Recorder", "label": "on"}, {"type": "Recorder", "label": "off", "enabled": false}]}]})",
                            errors);
  ASSERT_TRUE(file) << errors.front();
  GameObject* a = world.instantiate(*file);
  world.frame(1 / 60.f);
  // The disabled component still awakes, but gets no enable, start or update. on.enable comes
  // before off.awake, so components are brought up one after the other rather than in one pass of
  // awakes and one of enables.
  EXPECT_EQ(lines, (std::vector<std::string>{"on.awake", "on.enable", "off.awake", "on.start", "on.update"}));
  lines.clear();
  // Index 1 relies on getComponents keeping the order of the layout.
  auto* off = a->getComponents<Recorder>()[1];
  off->setEnabled(true);
  world.frame(1 / 60.f);
  // enable runs inside setEnabled, start at the next frame. off.start stands before on.update
  // because pending starts are run before the frame's updates.
  EXPECT_EQ(lines, (std::vector<std::string>{"off.enable", "off.start", "on.update", "off.update"}));
  lines.clear();
  off->setEnabled(false);
  off->setEnabled(true);
  world.frame(1 / 60.f);
  EXPECT_EQ(lines, (std::vector<std::string>{"off.disable", "off.enable", "on.update", "off.update"}))
      << "start runs only once";
}

// A tree started at once (a screen built during a frame, before it is drawn): its enabled
// components start now, in order, and only once; the disabled one and every other tree wait.
TEST_F(LifecycleTest, StartNowStartsOnlyTheEnabledComponentsOfThatTree) {
  World world;
  auto& screen = world.createObject("screen");
  auto& part = world.createObject("part", &screen);
  auto& other = world.createObject("other");
  screen.addComponent<Recorder>().label = "screen";
  part.addComponent<Recorder>().label = "part";
  auto& off = part.addComponent<Recorder>();
  off.label = "off";
  off.setEnabled(false);
  other.addComponent<Recorder>().label = "other";
  // Drops the awake and enable lines, which were written under the default label.
  lines.clear();
  world.startNow(screen);
  EXPECT_EQ(lines, (std::vector<std::string>{"screen.start", "part.start"}));
  lines.clear();
  world.frame(1 / 60.f);
  // Updates follow the order of the objects: screen, its child part, then other.
  EXPECT_EQ(lines, (std::vector<std::string>{"other.start", "screen.update", "part.update", "other.update"}))
      << "no second start; the other tree at the frame's start as ever";
  lines.clear();
  off.setEnabled(true);
  world.frame(1 / 60.f);
  // Though enabled last, off updates between part and other: its place in the tree counts, not the
  // moment it was enabled.
  EXPECT_EQ(lines, (std::vector<std::string>{"off.enable", "off.start", "screen.update", "part.update",
                                             "off.update", "other.update"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstShown) {
  World world;
  auto& parent = world.createObject("p");
  parent.setActive(false);
  auto& child = world.createObject("c", &parent);
  // The new component stays silent: its object is active itself but has a hidden parent, and that
  // holds back even awake.
  child.addComponent<Recorder>();
  world.frame(1 / 60.f);
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  // No frame is needed: showing the parent reaches down to the child and runs both hooks inside
  // setActive.
  EXPECT_EQ(lines, (std::vector<std::string>{"r.awake", "r.enable"}));
}

TEST_F(LifecycleTest, DestroyEndsDelayedCallsAndSequencesAtOnce) {
  World world;
  auto& o = world.createObject("o");
  auto& r = o.addComponent<Recorder>();
  // 0.01 s is shorter than one frame of about 0.0167 s, so the call falls due in the very next
  // frame.
  r.invoke("Ping", 0.01f);
  int steps = 0;
  // The counter is passed as a parameter, not captured. A coroutine copies its parameters into its
  // own frame, while captures would live in the lambda object, which is gone after this statement.
  r.startRoutine([](int* n) -> Routine {
    // The loop has no end of its own, so a running count of 0 later on can come only from the
    // destroy.
    for (;;) {
      ++*n;
      co_await wait(0.0f);
    }
  }(&steps));
  world.frame(1 / 60.f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r.Ping"), 1);
  r.invoke("Ping", 0.01f);
  world.destroy(o);
  // The second Ping is dropped by destroy itself, before the frame in which the object is freed.
  EXPECT_EQ(world.pendingInvokeCount(), 0u);
  const int before = steps;
  world.frame(1 / 60.f);
  world.frame(1 / 60.f);
  EXPECT_EQ(steps, before);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r.Ping"), 1);
  EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(LifecycleTest, LookUps) {
  World world;
  auto& root = world.createObject("Root");
  auto& mid = world.createObject("Mid", &root);
  auto& leaf = world.createObject("Leaf", &mid);
  leaf.setTag("LipBam");
  auto& rec = mid.addComponent<Recorder>();
  EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &rec);
  // The search goes upwards, so the Recorder on the child Mid does not count for Root.
  EXPECT_EQ(root.getComponentInParent<Recorder>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Recorder>(), &rec);
  // find takes a path below the object it is called on, without that object's name, whereas path()
  // starts with the topmost name.
  EXPECT_EQ(root.find("Mid/Leaf"), &leaf);
  EXPECT_EQ(root.find("Mid/Nope"), nullptr);
  EXPECT_EQ(leaf.path(), "Root/Mid/Leaf");
  EXPECT_EQ(world.findWithTag("LipBam"), &leaf);
  EXPECT_EQ(world.findFirst<Recorder>(), &rec);
  mid.setActive(false);
  EXPECT_EQ(world.findFirst<Recorder>(), nullptr) << "only live objects on show count";
  mid.setActive(true);
  world.destroy(mid);
  // No frame has run since destroy, so Mid still exists; the look-up already leaves it out.
  EXPECT_EQ(world.findFirst<Recorder>(), nullptr) << "an object asked to go is not found any more";
}

TEST_F(LifecycleTest, RefsTurnNullWhenTheObjectIsFreed) {
  World world;
  auto& o = world.createObject("o");
  Ref<GameObject> ref = o.ref();
  Ref<Recorder> comp = o.addComponent<Recorder>().refAs<Recorder>();
  world.destroy(o);
  // destroy only marks the object; both refs turn null once the frame has freed it.
  EXPECT_TRUE(ref);
  world.frame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
}

TEST_F(LifecycleTest, SceneLoadReplacesAllButSurvivors) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("spa-scenes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "layouts");
  auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a scene load reads it.
    std::ofstream(dir / "layouts" / name) << text;
  };
  write("build.json", R"({"scenes": ["a.json", "b.json"]})");
  write("a.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder", "label": "k"}]},
                                  {"name": "A"}]})");
  write("b.json", R"({"objects": [{"name": "B"}]})");
  WorldConfig config;
  config.assetRoot = dir;
  World world(config);
  // The index picks from the list in build.json: 0 is a.json, 1 is b.json.
  ASSERT_TRUE(world.loadScene(0));
  // Must come before the next load, which clears away whatever is not marked, such as A.
  world.dontDestroyOnLoad(*world.findByName("Keeper"));
  world.frame(0.016f);
  GameObject* keeper = world.findByName("Keeper");
  ASSERT_TRUE(world.loadScene(1));
  EXPECT_EQ(world.findByName("Keeper"), keeper) << "the survivor is the same object";
  EXPECT_FALSE(world.findByName("A"));
  EXPECT_TRUE(world.findByName("B"));
  EXPECT_EQ(world.activeSceneIndex(), 1);
  {
    LogCapture log;
    EXPECT_FALSE(world.loadScene(7));
    EXPECT_TRUE(log.contains("no scene at build index 7"));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheRest) {
  World world;
  auto& o = world.createObject("o");
  auto& a = o.addComponent<Recorder>();
  a.label = "a";
  auto& b = o.addComponent<Recorder>();
  b.label = "b";
  Ref<Recorder> gone = a.refAs<Recorder>();
  world.frame(0.016f);
  lines.clear();
  world.destroy(a);
  // Unlike the deferred freeing, a single component's disable and destroy hooks run inside the
  // call.
  EXPECT_EQ(lines, (std::vector<std::string>{"a.disable", "a.destroy"}));
  EXPECT_EQ(o.getComponent<Recorder>(), &b);
  world.frame(0.016f);
  EXPECT_FALSE(gone);
  EXPECT_EQ(o.components().size(), 1u);
  // One update in the frame before the destroy and one after it: removing a neighbour must not
  // make b miss its turn.
  EXPECT_EQ(b.updates, 2);
}
