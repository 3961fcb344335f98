// Layouts: every fault is found when the file is read, as one line naming file, object path
// and field; good files build fresh trees whose event lists drive operations, delayed calls and
// timed sequences by name.

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// Layouts give an enum as its number, so the order here counts: "mood": 1 in SAMPLE becomes Happy.
enum class Mood { Calm, Happy };

// A small screen component, as the game's screens are written.
class SpaPanel : public Component {
 public:
  // These pointers are null until a build resolves the object paths in the layout. The type of the
  // field decides what a path yields: the same "Panel/Next" gives a GameObject for nextButton and
  // an Image for tools.
  Image* progressBar = nullptr;
  GameObject* nextButton = nullptr;
  std::vector<Image*> tools;
  EventList onDone;
  Mood mood = Mood::Calm;
  // Names another layout file, which is read along with the one that mentions it.
  Template popup;
  int clicks = 0, closes = 0, drains = 0;
  std::string lastText;

  // Starts two timed things at once, both found by the names registered in describe(): a single
  // call half a second later and the stepwise Drain. The names here and there must stay the same.
  void OnClick() {
    ++clicks;
    invoke("ClosePanel", 0.5f);
    startRoutine("Drain");
  }
  void ClosePanel() { ++closes; }
  void Say(std::string text) { lastText = std::move(text); }
  // Does nothing when called. It gives the bad-layout cases an operation whose argument has to be
  // an object with a BoxCollider.
  void Touch(BoxCollider*) {}
  // A coroutine that hands control back to the frame loop at each wait. Its three steps take 0.25
  // each, so a bar that starts at 1 ends at 0.25. It uses progressBar unchecked, so the layout
  // must set that field before the routine starts.
  Routine Drain() {
    for (int i = 0; i < 3; ++i) {
      co_await wait(0.01f);
      progressBar->fillAmount -= 0.25f;
      ++drains;
    }
  }
  // Ties the names used in layouts to members. A layout that uses a field or operation name not
  // listed for its component is refused when it is read.
  static void describe(Describe<SpaPanel>& d) {
    d.field("progressBar", &SpaPanel::progressBar);
    d.field("nextButton", &SpaPanel::nextButton);
    d.field("tools", &SpaPanel::tools);
    d.field("onDone", &SpaPanel::onDone);
    d.field("mood", &SpaPanel::mood);
    d.field("popup", &SpaPanel::popup);
    d.operation("OnClick", &SpaPanel::OnClick);
    d.operation("ClosePanel", &SpaPanel::ClosePanel);
    d.operation("Say", &SpaPanel::Say);
    d.operation("Touch", &SpaPanel::Touch);
    d.routine("Drain", &SpaPanel::Drain);
  }
};

// Paths start at a root object and go down by name, and they also reach objects that start
// inactive, such as Next. Several tests depend on these values: the bar's fill and position, the
// button's place and the "done" argument.
const char* SAMPLE = R"({"objects": [
  {"name": "Panel", "components": [
     {"type": "Canvas"},
     {"type": "SpaPanel", "progressBar": "Panel/Bar", "nextButton": "Panel/Next",
      "tools": ["Panel/Bar", "Panel/Next"], "mood": 1,
      "onDone": [{"target": "Panel", "op": "Say", "arg": "done"}]}],
   "children": [
     {"name": "Bar", "position": [0, -300], "size": [400, 40],
      "components": [{"type": "Image", "fillAmount": 1, "color": "#ff8fb1"}]},
     {"name": "Next", "active": false, "position": [500, -250], "size": [150, 150],
      "components": [{"type": "Image"},
                     {"type": "Button", "onClick": [{"target": "Panel", "op": "OnClick"}]}]},
     {"name": "Quiet", "components": [{"type": "Button"}]}
   ]}
]})";

// gtest builds a fresh fixture for each test, so the component types are registered again every
// time in the one global registry. They have to be there before parse(), which checks type and
// field names against it.
struct LayoutTest : ::testing::Test {
  Layouts layouts{"", nullptr};
  std::vector<std::string> errors;
  LayoutTest() {
    registerEngineComponents();
    Registry::global().add<SpaPanel>("SpaPanel");
  }
  // Clears the errors first, so after each call the list holds the faults of that text only. The
  // result is null when the text was refused.
  std::shared_ptr<const LayoutFile> parse(const std::string& text) {
    errors.clear();
    return layouts.parse("screen.json", text, errors);
  }
};

}  // namespace

TEST_F(LayoutTest, SampleScreenButtonDrivesOperationDelayedCallAndSequence) {
  auto file = parse(SAMPLE);
  ASSERT_TRUE(file) << errors.front();
  World world;
  GameObject* panel = world.instantiate(*file);
  ASSERT_TRUE(panel);
  auto* screen = panel->getComponent<SpaPanel>();
  ASSERT_TRUE(screen->progressBar && screen->nextButton);
  EXPECT_EQ(screen->tools.size(), 2u);
  EXPECT_EQ(screen->mood, Mood::Happy);
  // Each pair of hex digits is divided by 255: ff gives 1, 8f is 143 and b1 is 177. With no fourth
  // pair, alpha is 1.
  EXPECT_EQ(screen->progressBar->color, (Color{1, 143 / 255.f, 177 / 255.f, 1}));
  // The layout leaves Next inactive, and it has to be active to take the press below.
  screen->nextButton->setActive(true);

  // Press and release on the Next button (canvas units are reference pixels).
  const Vec3 at = world.mainCameraView().worldToScreen(screen->nextButton->transform().position());
  // Input is given in screen coordinates, hence the conversion above. Press and release are both
  // queued before the frame, and that one frame turns them into one click.
  world.input().pushPointerDown(at.xy());
  world.input().pushPointerUp(at.xy());
  world.frame(1 / 60.f);
  EXPECT_EQ(screen->clicks, 1);
  // A frame of 1/60 s is longer than the 0.01 s wait, so five frames are enough for all three
  // steps of Drain. Together they last about 0.08 s, far short of the 0.5 s before ClosePanel.
  for (int i = 0; i < 5; ++i) world.frame(1 / 60.f);
  EXPECT_EQ(screen->drains, 3);
  EXPECT_FLOAT_EQ(screen->progressBar->fillAmount, 0.25f);
  EXPECT_EQ(screen->closes, 0);
  // Thirty more frames bring the time since the click to about 0.58 s, past the delay, so
  // ClosePanel has run, and only once.
  for (int i = 0; i < 30; ++i) world.frame(1 / 60.f);
  EXPECT_EQ(screen->closes, 1);

  // Runs the entry that came from the layout, which calls Say on Panel with the text "done".
  screen->onDone.invoke();
  EXPECT_EQ(screen->lastText, "done");
}

// Handlers added at run time sit in the same list as the layout's, in order; replacing them
// (remove every handler, add one) leaves exactly one, also when a handler replaces its own.
TEST_F(LayoutTest, RunTimeListenersRunInOrderAndCanBeReplaced) {
  auto file = parse(SAMPLE);
  ASSERT_TRUE(file) << errors.front();
  World world;
  auto* screen = world.instantiate(*file)->getComponent<SpaPanel>();
  std::vector<std::string> calls;
  // Records lastText at the moment it runs. It can only read "done" if the layout's Say entry has
  // already been carried out.
  screen->onDone.addListener([&] { calls.push_back("item 3: " + screen->lastText); });
  screen->onDone.invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"item 3: done"}) << "the layout's entry runs first";

  EventList& list = screen->onDone;
  list.removeAllListeners();
  // Emptying a list does not make it absent: absent means the layout never gave the field, empty
  // means there is nothing to call.
  EXPECT_FALSE(list.absent());
  EXPECT_TRUE(list.isEmpty());
  // A handler that refills its own list, as a grid cell does when its pick refills the grid.
  int refills = 0;
  // The lambda holds refill by reference so that it can add itself again. It removes the very
  // entry it is running from, so invoke() has to cope with its list changing under it and must not
  // go on to the handler just added.
  std::function<void()> refill = [&] {
    ++refills;
    list.removeAllListeners();
    list.addListener(refill);
  };
  list.addListener(refill);
  list.invoke();
  list.invoke();
  EXPECT_EQ(refills, 2) << "one call per invoke, never one per handler added meanwhile";
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(LayoutTest, AbsentAndEmptyEventListsDiffer) {
  auto file = parse(R"({"objects": [{"name": "P", "components": [
      {"type": "SpaPanel"}, {"type": "SpaPanel", "onDone": []}]}]})");
  ASSERT_TRUE(file);
  World world;
  // One object may carry several components of the same type, and they come back in the order of
  // the file: first the one without onDone, then the one with an empty list.
  auto panels = world.instantiate(*file)->getComponents<SpaPanel>();
  EXPECT_TRUE(panels[0]->onDone.absent());
  EXPECT_FALSE(panels[1]->onDone.absent());
  EXPECT_TRUE(panels[1]->onDone.isEmpty());
}

TEST_F(LayoutTest, EachBuildIsFreshAndTheParsedFileStaysAsItWas) {
  auto file = parse(SAMPLE);
  ASSERT_TRUE(file);
  World world;
  GameObject* a = world.instantiate(*file);
  // Changes the first build before making the second. If the two shared anything with each other
  // or with the parsed file, b would show 0.1 and the moved bar instead of the file's 1 and (0,
  // -300, 0).
  a->getComponent<SpaPanel>()->progressBar->fillAmount = 0.1f;
  a->find("Bar")->transform().setLocalPosition({1, 2, 3});
  GameObject* b = world.instantiate(*file);
  ASSERT_NE(a, b);
  EXPECT_FLOAT_EQ(b->getComponent<SpaPanel>()->progressBar->fillAmount, 1.0f);
  EXPECT_EQ(b->find("Bar")->transform().localPosition(), (Vec3{0, -300, 0}));
  EXPECT_EQ(b->getComponent<SpaPanel>()->progressBar->gameObject().parent(), b)
      << "references point into the copy";
}

TEST_F(LayoutTest, BadLayoutsAreRefusedWithOneExactLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* line;
  };
  // Each line reads file, object path, field, then message, with "(file)" in place of the path
  // when no single object is at fault. Entries of an event list carry their index, as in
  // onClick[0].op. The texts are compared whole, so rewording a message means changing it here
  // too. In the first case, column 28 is the second of the two commas.
  const Case cases[] = {
      {"bad JSON", R"({"objects": [ {"name": "P",, }]})",
       "screen.json: (file): (json): parse error at line 1, column 28: syntax error while parsing object key "
       "- "
       "unexpected ','; expected string literal"},
      {"not a layout", R"([1, 2])", "screen.json: (file): objects: a layout is {\"objects\": [ ... ]}"},
      {"unknown type", R"({"objects": [{"name": "P", "components": [{"type": "Sprinkler"}]}]})",
       "screen.json: P: type: unknown component type \"Sprinkler\""},
      {"unknown field",
       R"({"objects": [{"name": "P", "components": [{"type": "Image", "colour": "#ffffff"}]}]})",
       "screen.json: P: Image.colour: unknown field \"colour\" of Image"},
      {"unknown object key", R"({"objects": [{"name": "P", "visible": true}]})",
       "screen.json: P: visible: unknown key \"visible\""},
      {"wrong value type", R"({"objects": [{"name": "P", "children": [{"name": "Bar",
           "components": [{"type": "Image", "fillAmount": "full"}]}]}]})",
       "screen.json: P/Bar: Image.fillAmount: expected number"},
      {"wrong colour", R"({"objects": [{"name": "P", "components": [{"type": "Image", "color": "pink"}]}]})",
       "screen.json: P: Image.color: expected colour ([r, g, b, a] or \"#rrggbb[aa]\")"},
      {"unresolved reference", R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel",
           "progressBar": "P/Missing"}]}]})",
       "screen.json: P: SpaPanel.progressBar: no object at \"P/Missing\" in this file"},
      {"reference to the wrong kind", R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel",
           "progressBar": "P"}]}]})",
       "screen.json: P: SpaPanel.progressBar: the object \"P\" has no Image"},
      {"unknown operation", R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel"},
           {"type": "Button", "onClick": [{"target": "P", "op": "OnClik"}]}]}]})",
       "screen.json: P: Button.onClick[0].op: unknown operation \"OnClik\" on \"P\""},
      {"event target missing", R"({"objects": [{"name": "P", "components": [
           {"type": "Button", "onClick": [{"target": "Q", "op": "OnClick"}]}]}]})",
       "screen.json: P: Button.onClick[0].target: no object at \"Q\" in this file"},
      {"argument of the wrong kind", R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel"},
           {"type": "Button", "onClick": [{"target": "P", "op": "Say", "arg": 3}]}]}]})",
       "screen.json: P: Button.onClick[0].arg: expected text"},
      {"collider argument without a collider",
       R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel"},
           {"type": "Button", "onClick": [{"target": "P", "op": "Touch", "arg": "P"}]}]}]})",
       "screen.json: P: Button.onClick[0].arg: the object \"P\" has no BoxCollider"},
      {"ambiguous path",
       R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel", "nextButton": "P/B"}],
           "children": [{"name": "B"}, {"name": "B"}]}]})",
       "screen.json: P: SpaPanel.nextButton: the path \"P/B\" names 2 objects"},
      {"missing template",
       R"({"objects": [{"name": "P", "components": [{"type": "SpaPanel", "popup": "nope.json"}]}]})",
       "screen.json: P: SpaPanel.popup: the template \"nope.json\" cannot be used"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parse(c.text)) << c.what;
    // Must be an assertion that stops the test, since front() on an empty vector is undefined.
    // Only the first line is compared, so a case may yield more.
    ASSERT_FALSE(errors.empty()) << c.what;
    EXPECT_EQ(errors.front(), c.line) << c.what;
  }
}

TEST_F(LayoutTest, EveryFaultOfAFileIsReported) {
  EXPECT_FALSE(parse(R"({"objects": [{"name": "P", "components": [
      {"type": "Image", "fillAmount": "x", "sprit": "a"}, {"type": "Nope"}]}]})"));
  // The text given as fillAmount, the unknown field "sprit" and the unknown type "Nope" make
  // three. Reading goes on after a fault, both within a component and to the next one.
  EXPECT_EQ(errors.size(), 3u);
}

TEST_F(LayoutTest, LoadsFromTheLayoutFolderWithTemplatesAndResourceChecks) {
  const auto dir = std::filesystem::temp_directory_path() / ("spa-layouts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "layouts/screens");
  std::filesystem::create_directories(dir / "sprites/Demo");
  std::ofstream(dir / "sprites/Demo/Heart.svg") << R"(<svg viewBox="0 0 64 64"></svg>)";
  std::ofstream(dir / "layouts/screens/Popup.json")
      << R"({"objects": [{"name": "Popup", "components": [{"type": "Image", "sprite": "Demo/Heart"}]}]})";
  std::ofstream(dir / "layouts/screens/Bad.json")
      << R"({"objects": [{"name": "Bad", "components": [{"type": "Image", "sprite": "Demo/Nope"}]}]})";
  std::ofstream(dir / "layouts/Main.json")
      << R"({"objects": [{"name": "M", "components": [{"type": "SpaPanel", "popup": "screens/Popup.json"}]}]})";
  // Names itself as its own template. The reader must notice this, or it would go on loading the
  // file without end.
  std::ofstream(dir / "layouts/Self.json")
      << R"({"objects": [{"name": "S", "components": [{"type": "SpaPanel", "popup": "Self.json"}]}]})";

  WorldConfig config;
  config.assetRoot = dir;
  World world(config);
  std::vector<std::string> errs;
  auto main = world.layouts().load("Main.json", errs);
  ASSERT_TRUE(main) << errs.front();
  GameObject* m = world.instantiate(*main);
  // Loading Main.json has already read the popup's layout, but no popup object exists until it is
  // instantiated below, here as a child of m.
  const Template& popup = m->getComponent<SpaPanel>()->popup;
  ASSERT_TRUE(popup.valid());
  GameObject* p = world.instantiate(*popup.layout, m);
  ASSERT_TRUE(p);
  // The size comes from the 64 by 64 viewBox of the heart, which shows that the sprite named in
  // the layout was really found.
  EXPECT_EQ(p->getComponent<Image>()->naturalSize(), (Vec2{64, 64}));

  EXPECT_FALSE(world.layouts().load("screens/Bad.json", errs));
  // The error list is not cleared between these loads and new faults go to its end, so back() is
  // the newest one. The next check searches the whole list instead, because the self-including
  // file may add more than one line.
  EXPECT_EQ(errs.back(), "screens/Bad.json: Bad: Image.sprite: no sprite \"Demo/Nope\"");
  EXPECT_FALSE(world.layouts().load("Self.json", errs));
  EXPECT_TRUE(std::any_of(errs.begin(), errs.end(), [](auto& e) {
    return e == "Self.json: (file): (file): the layout includes itself";
  }));
  EXPECT_FALSE(world.layouts().load("../secrets.json", errs));
  // The paths are relative to the layouts folder, sorted, and take in subfolders. Files that fail
  // to load are listed too, as Bad.json and Self.json show.
  EXPECT_EQ(world.layouts().allLayoutPaths(),
            (std::vector<std::string>{"Main.json", "Self.json", "screens/Bad.json", "screens/Popup.json"}));
  std::filesystem::remove_all(dir);
}

namespace {

// Objects nested `depth` deep, each the only child of the one above.
std::string nestedObjects(int depth) {
  // Opens all the objects, then closes them, in plain loops, so that building 30,000 levels uses
  // no recursion here. The innermost object still has an empty children list, which makes every
  // object count as exactly two levels.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "O", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

}  // namespace

// Every reader of a layout walks it by recursion: a file nested too deep is refused with one
// line before anything walks it, at 30,000 levels as at one past the limit; up to the limit
// it reads and builds.
TEST_F(LayoutTest, NestingDeeperThanTheLimitIsRefusedWithOneLine) {
  // The limit is part of the message, so the expected line is built from the constant and follows
  // it when it changes.
  const std::string tooDeep = "screen.json: (file): (json): nested deeper than " +
                              std::to_string(MAX_LAYOUT_NESTING) +
                              " levels (objects within children, lists within lists): flatten it";
  // The document's own object and "objects" list are two levels; each object two more.
  const int deepest = (MAX_LAYOUT_NESTING - 2) / 2;
  // If the limit were 10, deepest would be 4: two levels for the document and eight for the
  // objects. A fifth object would make 12. With an odd limit the division rounds down, and one
  // object more is still too deep.
  auto deep = parse(nestedObjects(deepest));
  ASSERT_TRUE(deep) << (errors.empty() ? "" : errors.front());
  // Nested objects are counted as well, not just the roots.
  EXPECT_EQ(deep->objectCount, static_cast<size_t>(deepest));

  // The third text nests 40,000 lists inside a colour value, so the limit has to cover every value
  // in the file and not only children. Comparing the whole list proves that nothing else is
  // reported, such as a complaint about the colour.
  for (const std::string& text : {nestedObjects(deepest + 1), nestedObjects(30000),
                                  R"({"objects": [{"name": "P", "components": [{"type": "Image", "color": )" +
                                      std::string(40000, '[') + std::string(40000, ']') + "}]}]}"}) {
    EXPECT_FALSE(parse(text));
    EXPECT_EQ(errors, std::vector<std::string>{tooDeep});
  }
  // Brackets inside texts are not nesting.
  EXPECT_TRUE(parse(R"({"objects": [{"name": ")" + std::string(500, '[') + R"(\"{"}]})"))
      << (errors.empty() ? "" : errors.front());
  // The limit itself is allowed: two brackets open at once fit within 2, three do not.
  EXPECT_TRUE(jsonNestingWithin("[[]]", 2));
  EXPECT_FALSE(jsonNestingWithin("[[[]]]", 2));
}
