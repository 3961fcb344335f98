// What a child's hands do to the real treatment screens, case by case on their own layouts: the
// strip tool let go in and out of turn, tools whose collider spans two targets, a pimple that is
// gone, tools resting on finished areas, and the bar when the next step starts at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/TargetPick.h"
#include "game/treatments/BodySpaView.h"
#include "game/treatments/FaceSpaView.h"
#include "game/treatments/FaceTreatmentView.h"
#include "game/treatments/LegSpaView.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::ApplicatorListener;
using game::GameManager;
using game::testing::FRAME;
using game::testing::run;

namespace {

class TouchFeelTest : public ::testing::Test {
 public:
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  HeadlessAudio& audio = dynamic_cast<HeadlessAudio&>(world->audio());
  GameManager* gm = nullptr;
  GameObject* screen = nullptr;

  TouchFeelTest() {
    gm = &world->createObject("GameManager").addComponent<GameManager>();
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    auto& sound = soundObject.addComponent<game::SoundManager>();
    sound.stripRemove = world->resources().clip("Game/StripRemove");
  }
  void open(const std::string& name, int width = 1280, int height = 720) {
    world->setScreenSize(width, height);
    std::vector<std::string> errors;
    auto file = world->layouts().load("screens/" + name + ".json", errors);
    ASSERT_TRUE(file) << errors.front();
    screen = world->instantiate(*file);
    ASSERT_TRUE(screen);
    world->frame(FRAME);  // the screen starts
  }
  template <class T>
  T& view() {
    return *screen->getComponent<T>();
  }
  // The step of the open screen, as its frame would set it.
  void setStep(std::optional<std::string> step) { view<game::TreatmentView>().setStep(std::move(step)); }
  // A path from the screen's root, its own name first, as the layouts write them.
  GameObject& find(const std::string& path) {
    GameObject* o = screen->find(path.substr(path.find('/') + 1));
    EXPECT_TRUE(o) << path;
    return *o;
  }
  BoxCollider& area(const std::string& path) { return *find(path).getComponent<BoxCollider>(); }
  static Vec2 centre(const BoxCollider& box) {
    Vec2 sum{0, 0};
    for (Vec2 c : box.worldCorners()) sum = sum + c;
    return sum * 0.25f;
  }
  // Puts a tool so that its working point is at `point` (world units).
  void holdAt(GameObject& tool, Vec2 point) {
    const Vec2 now = game::workingPoint(*tool.getComponent<BoxCollider>());
    const Vec3 p = tool.transform().position();
    tool.transform().setPosition({p.x + point.x - now.x, p.y + point.y - now.y, p.z});
  }
  // Physics steps at 0.02 s: frames for this many seconds.
  void hold(float seconds) { run(*world, seconds); }
  static float alpha(const Image& image) { return image.color.a; }
  size_t lines(const std::string& text) const {
    size_t n = 0;
    for (const LogLine& l : log.lines()) n += l.text == text;
    return n;
  }
  size_t stripSounds() const {
    return size_t(std::count(audio.calls.begin(), audio.calls.end(), "oneshot Game/StripRemove 1"));
  }
  void release() {
    world->input().pushPointerDown({5, 5});
    world->frame(FRAME);
    world->input().pushPointerUp({5, 5});
    world->frame(FRAME);
  }
};

// ---- The strip tool let go ---------------------------------------------------------------------

TEST_F(TouchFeelTest, LettingGoOfTheStripToolPullsOnlyTheStripsThatAreOnWithTheirOwnWax) {
  struct Case {
    const char* name;
    const char* mode;  // when the tool is taken: only the strip's own step lets it out of its slot
    bool rightOn, leftOn;
    int releases;
    int width, height;
    bool rightOff, leftOff;  // pulled, with the leg's wax cleared
  };
  const std::vector<Case> cases{
      {"before its turn, strips on", "Razor", true, true, 1, 1280, 720, false, false},
      {"its turn, no strip on", "Strip", false, false, 1, 1280, 720, false, false},
      {"the right strip on", "Strip", true, false, 1, 1280, 720, true, false},
      {"the left strip on", "Strip", false, true, 1, 1280, 720, false, true},
      {"both on, let go twice", "Strip", true, true, 2, 1280, 720, true, true},
      {"both on, 4:3", "Strip", true, true, 1, 1024, 768, true, true},
      {"both on, 16:10", "Strip", true, true, 1, 1280, 800, true, true},
      {"both on, 21:9", "Strip", true, true, 1, 1680, 720, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("LegSpa", c.width, c.height);
    auto& legs = view<game::LegSpaView>();
    for (Image* wax : {legs.rightLegWax, legs.leftLegWax}) wax->color.a = 1;
    legs.rightLegStrip->color.a = c.rightOn ? 1 : 0;
    legs.leftLegStrip->color.a = c.leftOn ? 1 : 0;
    const float rightY = legs.rightLegStrip->gameObject().transform().position().y;
    const float leftY = legs.leftLegStrip->gameObject().transform().position().y;
    setStep(c.mode);
    auto& tool = *find("LegSpa/Strip").getComponent<ApplicatorListener>();
    const size_t soundsBefore = stripSounds();
    for (int i = 0; i < c.releases; ++i) {
      setStep(c.mode);
      tool.onBeginDrag({});
      // Both strips on end the step while the tool is held.
      if (c.rightOn && c.leftOn && std::string(c.mode) == "Strip") setStep("Cream");
      tool.onEndDrag({});
      hold(0.5f);
    }
    // Hearts once a strip came off, whichever it was.
    bool hearts = false;
    for (float t = 0; t < 7.0f; t += FRAME) {
      world->frame(FRAME);
      hearts = hearts || legs.heartParticle->isPlaying();
    }
    EXPECT_EQ(hearts, c.rightOff || c.leftOff);
    EXPECT_EQ(stripSounds() - soundsBefore, size_t(c.rightOff) + size_t(c.leftOff))
        << "one sound per strip pulled";
    EXPECT_EQ(alpha(*legs.rightLegWax), c.rightOff ? 0 : 1);
    EXPECT_EQ(alpha(*legs.leftLegWax), c.leftOff ? 0 : 1);
    // A pulled strip is wholly out of the view, whatever its shape; one left on stays put.
    const CameraView cam = world->mainCameraView();
    const float bottom = cam.position.y - cam.worldSize().y / 2;
    for (auto [strip, off, before] : {std::tuple{legs.rightLegStrip, c.rightOff, rightY},
                                      std::tuple{legs.leftLegStrip, c.leftOff, leftY}}) {
      const Transform& t = strip->gameObject().transform();
      const float top = t.position().y + t.size().y * t.lossyScale().y / 2;
      if (off)
        EXPECT_LT(top, bottom);
      else
        EXPECT_EQ(t.position().y, before);
    }
    world->destroy(*screen);
    world->frame(FRAME);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// ---- A collider over two targets ---------------------------------------------------------------

// The tool comes from target `from` towards its neighbour `to` until its collider reaches a
// little into `to`, so that it touches both, `to` having been entered last (and, for the lists
// that are searched in order, coming first). The target under the working point is the one
// treated: `from`, where the point still lies or which is nearer.
TEST_F(TouchFeelTest, AToolOverTwoTargetsTreatsTheOneUnderItsWorkingPoint) {
  struct Case {
    const char* name;
    const char* layout;
    const char* mode;
    const char* tool;
    const char* from;
    const char* to;
    std::function<bool(TouchFeelTest&, const std::string&)> treated;  // by target path
  };
  auto legTreated = [](const char* picture) {
    return [picture](TouchFeelTest& t, const std::string& target) {
      const std::string side = target.find("Right") != std::string::npos ? "Right" : "Left";
      return alpha(*t.find("LegSpa/Character/" + side + " Leg/" + side + " " + picture)
                        .getComponent<Image>()) != (std::string(picture) == "Long Hair" ? 1.0f : 0.0f);
    };
  };
  auto stoneTreated = [](TouchFeelTest& t, const std::string& target) {
    const size_t i = size_t(target.back() - '1');
    return alpha(*t.view<game::BodySpaView>().stones[i]) == 1;
  };
  auto gone = [](TouchFeelTest& t, const std::string& target) { return !t.find(target).activeSelf(); };
  auto pimpleGone = [](TouchFeelTest& t, const std::string& target) {
    return alpha(*t.find(target).getComponent<Image>()) == 0;
  };
  auto wrinkleCreamed = [](TouchFeelTest& t, const std::string& target) {
    return alpha(*t.find(target).getComponent<Image>()) < 1;
  };
  const std::vector<Case> cases{
      {"razor, left leg to right", "LegSpa", "Razor", "LegSpa/Razor", "LegSpa/Character/Areas/Left Long Hair",
       "LegSpa/Character/Areas/Right Long Hair", legTreated("Long Hair")},
      {"strip, right leg to left", "LegSpa", "Strip", "LegSpa/Strip", "LegSpa/Character/Areas/Right Strip",
       "LegSpa/Character/Areas/Left Strip", legTreated("Strip")},
      {"stone, spot 2 to spot 1", "BodySpa", "Stone", "BodySpa/Stone", "BodySpa/Character/Stone2",
       "BodySpa/Character/Stone1", stoneTreated},
      {"stone, spot 4 to spot 3", "BodySpa", "Stone", "BodySpa/Stone", "BodySpa/Character/Stone4",
       "BodySpa/Character/Stone3", stoneTreated},
      {"tweezers, hair 3 to hair 2", "FaceSpa", "Tweezer", "FaceSpa/Tweezers", "FaceSpa/Character/Hair3",
       "FaceSpa/Character/Hair2", gone},
      {"pimple remover, pimple 2 to pimple 1", "FaceSpa", "PimpleRemover", "FaceSpa/Pimple Remover",
       "FaceSpa/Character/Pimple2", "FaceSpa/Character/Pimple1", pimpleGone},
      {"wrinkle cream, wrinkle 2 to wrinkle 1", "FaceTreatment", "WrinkleCream",
       "FaceTreatment/Wrinkle Cream", "FaceTreatment/Character/Wrinkle2", "FaceTreatment/Character/Wrinkle1",
       wrinkleCreamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.layout);
    log.clear();
    setStep(c.mode);
    GameObject& tool = find(c.tool);
    const BoxCollider& own = *tool.getComponent<BoxCollider>();
    const BoxCollider& from = area(c.from);
    const BoxCollider& to = area(c.to);
    // From the middle of `from` towards `to`, in pixel-sized steps, until the collider touches both.
    const Vec2 a = centre(from), b = centre(to);
    holdAt(tool, a);
    world->frame(FRAME);
    bool both = false;
    for (float f = 0; f < 1 && !both; f += 0.002f) {
      holdAt(tool, a + (b - a) * f);
      world->frame(FRAME);
      both = own.isTouching(from) && own.isTouching(to);
    }
    ASSERT_TRUE(both) << "the layout's collider does not span the gap";
    hold(0.1f);
    EXPECT_TRUE(c.treated(*this, c.from));
    EXPECT_FALSE(c.treated(*this, c.to));
    world->destroy(*screen);
    world->frame(FRAME);
  }
}

// ---- A pimple that is gone -----------------------------------------------------------------

TEST_F(TouchFeelTest, APimpleThatIsGoneTakesNoTouchFromItsNeighbour) {
  struct Case {
    const char* name;
    bool firstGone;
  };
  for (const Case& c : {Case{"the first still there", false}, Case{"the first gone", true}}) {
    SCOPED_TRACE(c.name);
    open("FaceSpa");
    setStep("PimpleRemover");
    Image& first = *find("FaceSpa/Character/Pimple1").getComponent<Image>();
    Image& second = *find("FaceSpa/Character/Pimple2").getComponent<Image>();
    if (c.firstGone) first.color.a = 0;
    // The remover's tip on the second pimple's edge that faces the first: its collider grazes both.
    GameObject& tool = find("FaceSpa/Pimple Remover");
    const Vec2 a = centre(area("FaceSpa/Character/Pimple2")), b = centre(area("FaceSpa/Character/Pimple1"));
    holdAt(tool, a);
    world->frame(FRAME);
    for (float f = 0;
         f < 1 && !tool.getComponent<BoxCollider>()->isTouching(area("FaceSpa/Character/Pimple1"));
         f += 0.002f) {
      holdAt(tool, a + (b - a) * f);
      world->frame(FRAME);
    }
    hold(0.1f);
    EXPECT_EQ(alpha(second), 0) << "the pimple under the tip goes";
    EXPECT_EQ(alpha(first), c.firstGone ? 0 : 1);
    world->destroy(*screen);
    world->frame(FRAME);
  }
}

// ---- Resting on a finished area ----------------------------------------------------------------

TEST_F(TouchFeelTest, AToolRestingOnItsFinishedAreaCompletesTheStepOnce) {
  struct Case {
    const char* name;
    const char* layout;
    const char* mode;
    const char* tool;
    std::vector<const char*> areas;  // visited in turn, the tool resting on the last
    const char* next;                // the step that follows
    std::function<void(TouchFeelTest&)> nearlyDone;
  };
  const std::vector<Case> cases{
      {"leg cream",
       "LegSpa",
       "Cream",
       "LegSpa/Cream",
       {"LegSpa/Character/Areas/Right Cream", "LegSpa/Character/Areas/Left Cream"},
       "",
       [](TouchFeelTest& t) {
         auto& v = t.view<game::LegSpaView>();
         v.rightLegCream->color.a = 0.96f;
         v.leftLegCream->color.a = 0.96f;
       }},
      {"body stones",
       "BodySpa",
       "Stone",
       "BodySpa/Stone",
       {"BodySpa/Character/Stone4"},
       "Oil",
       [](TouchFeelTest& t) {
         auto& v = t.view<game::BodySpaView>();
         for (size_t i = 0; i < 3; ++i) v.stones[i]->color.a = 1;
       }},
      {"towel",
       "BodySpa",
       "Towel",
       "BodySpa/Towel",
       {"BodySpa/Character/Mask Area"},
       "Stone",
       [](TouchFeelTest& t) { t.view<game::BodySpaView>().bodyMask->color.a = 0.03f; }},
      {"lip balm",
       "FaceTreatment",
       "LipBam",
       "FaceTreatment/Lip Balm",
       {"FaceTreatment/Character/Lips Area"},
       "DarkCircleStick",
       [](TouchFeelTest&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.layout);
    setStep(c.mode);
    c.nearlyDone(*this);
    log.clear();
    GameObject& tool = find(c.tool);
    for (const char* a : c.areas) {
      holdAt(tool, centre(area(a)));
      hold(2.5f);
    }
    hold(8.0f);  // resting there long after the step is done, through its closing sequences
    EXPECT_EQ(lines(std::string("step: ") + c.next), 1u);
    size_t steps = 0;
    for (const LogLine& l : log.lines()) steps += l.text.rfind("step: ", 0) == 0;
    EXPECT_EQ(steps, 1u) << "nothing else begins or ends";
    world->destroy(*screen);
    world->frame(FRAME);
  }
}

// ---- The bar when the next step starts at once -----------------------------------------------

// A step is done (the bar full), the child lets go and starts the next step after `after`
// seconds: from then on the bar shows the new step's own progress, whether the closing drain is
// still waiting, under way or over.
TEST_F(TouchFeelTest, TheBarShowsTheNewStepsOwnProgressFromItsFirstTouch) {
  struct Case {
    const char* layout;
    std::function<void(TouchFeelTest&)> finish;  // the step before, done by its last call
    std::function<void(TouchFeelTest&)> call;    // one call of the next step's operation
    int calls;
    float expected;
  };
  const std::vector<Case> screens{
      {"LegSpa",
       [](TouchFeelTest& t) {
         auto& v = t.view<game::LegSpaView>();
         v.rightLegLongHair->color.a = 0;
         v.leftLegLongHair->color.a = 0;
         v.rightLegShortHair->color.a = 1;
         v.leftLegShortHair->color.a = 1;
         v.onRazorMode(nullptr);
       },
       [](TouchFeelTest& t) {
         auto& v = t.view<game::LegSpaView>();
         v.onWaxMode(&v.rightLegWax->gameObject());  // the right leg's area bears its picture's name
       },
       101, 0.5f},
      {"BodySpa",
       [](TouchFeelTest& t) {
         t.view<game::BodySpaView>().bodyMask->color.a = 0.995f;
         t.view<game::BodySpaView>().onBodyMaskMode();
       },
       [](TouchFeelTest& t) { t.view<game::BodySpaView>().onTowelMode(); }, 30, 0.3f},
      {"FaceTreatment",
       [](TouchFeelTest& t) {
         t.view<game::FaceTreatmentView>().normalLips->color.a = 0.995f;
         t.view<game::FaceTreatmentView>().onLipBamMode();
       },
       [](TouchFeelTest& t) { t.view<game::FaceTreatmentView>().onDarkCircleMode(); }, 30, 0.3f},
  };
  for (const Case& c : screens) {
    for (float after : {0.0f, 0.5f, 1.2f, 3.0f}) {
      SCOPED_TRACE(std::string(c.layout) + ", " + std::to_string(after) + " s after the release");
      open(c.layout);
      c.finish(*this);
      Image& bar = *find(std::string(c.layout) + "/Progress Bar/Fill").getComponent<Image>();
      ASSERT_EQ(bar.fillAmount, 1.0f);
      release();
      hold(after);
      for (int i = 0; i < c.calls; ++i) {
        c.call(*this);
        world->frame(FRAME);
      }
      EXPECT_NEAR(bar.fillAmount, c.expected, 0.006f);
      hold(3.0f);
      EXPECT_NEAR(bar.fillAmount, c.expected, 0.006f) << "no drain comes back";
      world->destroy(*screen);
      world->frame(FRAME);
    }
  }
}

}  // namespace
