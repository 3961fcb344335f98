// The treatment tools on a headless world: which tool may leave its slot, the held and tray
// looks, the reactions to the target areas with their sounds and sparkles, the hand guide and
// the names of the touched stones. Drags go through the engine's pointer dispatch on a canvas.

#include "game/tools/ApplicatorListener.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/tools/ToolsComponents.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::ApplicatorListener;
using game::GameManager;
using game::GameScene;
using game::SoundManager;

namespace {

// Puts single tools on a canvas in a headless world and drives them with pointer events and
// frames, or by calling their handlers directly where one reaction is to be seen alone. The
// fixture writes small picture files once for the suite and gives each test a new world with a
// game manager, a sound manager and a recorder for the event lists. A ProbeView acts as the
// screen: its step decides which tool may leave its slot, so it is set before the press. Results
// are read from transforms, sprites, particle effects, playing sources and the log of audio calls.
constexpr float STEP = 0.02f;  // one physics step per frame
// The canvas has its origin in the middle of a 1280 x 720 view, so (300, 0) lies at 640 + 300,
// 360. The slot is 600 units from the area, far more than the 75 at which a tool's collider and an
// area's would meet.
const Vec3 SLOT{300, 0, 0};    // canvas units: screen (940, 360)
const Vec3 AREA{-300, 0, 0};   // screen (340, 360)
// In canvas units this is (0, 290), clear of the slot and of the area.
const Vec2 NOWHERE{640, 650};  // over nothing
// Not the natural size of any sprite in the list, so a picture set with its own size can be told
// from one that kept the tray's.
const Vec2 TRAY_SIZE{100, 100};
constexpr const char* TRAY_SPRITE = "Test/Tray";

// Every sprite the tools show, each with its own natural size.
const std::vector<std::string> SPRITES{
    TRAY_SPRITE,
    "FaceTreatment/LipBamStick",
    "FaceTreatment/DarkCircleStick",
    "FaceTreatment/Cream",
    "FaceTreatment/Ice",
    "FaceSpa/BrushwithMask",
    "LegSpa/Razor",
    "LegSpa/Wax Stick",
    "LegSpa/Wax Strip",
    "LegSpa/Cream",
    "BodySpa/Towel",
    "BodySpa/Stone",
    "FaceTreatment/Lip Bam",
    "FaceTreatment/DarkCircleStickGrid",
    "FaceTreatment/Wrinkles Cream",
    "FaceTreatment/Ice Bowl",
    "FaceSpa/Mask Bowl",
    "LegSpa/Razor_Grid",
    "LegSpa/Wax Bottle",
    "LegSpa/Strip",
    "LegSpa/CreamGrid",
    "BodySpa/TowelGrid",
    "BodySpa/StonesGrid",
    "BodySpa/Oil Bottle",
    "BodySpa/Bottle",
};

// The size follows from the place in the list: "FaceTreatment/LipBamStick" at index 1 is 27 x 13,
// "BodySpa/Towel" at index 10 is 90 x 40. New entries belong at the end if the other sizes are to
// stay; an unknown path gives a zero size.
Vec2 naturalSizeOf(const std::string& path) {
  for (size_t i = 0; i < SPRITES.size(); ++i)
    if (SPRITES[i] == path) return {float(20 + 7 * i), float(10 + 3 * i)};
  return {};
}

// A treatment screen reduced to what the tools ask of it.
class ProbeView : public game::TreatmentView {
 public:
  // A plain member that traits() hands out by reference, so a test can change the scene after the
  // component has been added.
  ScreenTraits screenTraits{GameScene::FACETREATMENT, "", 0, false, ScreenTraits::NextSound::None,
                            GameScene::MAINMENU};
  int handGuides = 0;
  int stripRemovals = 0;

  const ScreenTraits& traits() const override { return screenTraits; }
  void showHandGuide() override { ++handGuides; }
  // The co_return makes this a coroutine. The count goes up in its body, so it shows that the
  // routine ran and was not merely looked up.
  Routine RemoveStrips() {
    ++stripRemovals;
    co_return;
  }
  // RemoveStrips is not part of TreatmentView, so a tool can reach it only through this registered
  // name; changing the text breaks the strip tests.
  static void describe(Describe<ProbeView>& d) { d.routine("RemoveStrips", &ProbeView::RemoveStrips); }

 protected:
  // The frame's own steps (first mode, cheers, marking on release) are not under test here.
  void start() override {}
  void update() override {}
};

// Bound to the tools' event lists; notes what a listener sees when it is called.
class Recorder : public Component {
 public:
  int enters = 0, stays = 0, exits = 0;
  // One entry for each Enter or Stay call, in order; an empty optional means that the call came
  // without an object.
  std::vector<std::optional<std::string>> stonesSeen;

  void Enter(GameObject* touched) {
    ++enters;
    note(touched);
  }
  void Stay(GameObject* touched) {
    ++stays;
    note(touched);
  }
  void Exit() { ++exits; }
  // These names are the ones listTo puts into an event list. Enter and Stay are registered as
  // touch operations and take the touched object, Exit takes nothing.
  static void describe(Describe<Recorder>& d) {
    d.touchOperation("Enter", &Recorder::Enter);
    d.touchOperation("Stay", &Recorder::Stay);
    d.operation("Exit", &Recorder::Exit);
  }

 private:
  // Keeps a copy of the name and not the pointer, so the record stays valid when the screen is
  // destroyed.
  void note(GameObject* touched) {
    stonesSeen.push_back(touched ? std::optional<std::string>(touched->name()) : std::nullopt);
  }
};

using SourceField = AudioSource* SoundManager::*;
// Pointers to members let a table name a source before a sound manager exists. The order matters:
// playingSources returns its result in this order and the tests compare whole vectors.
const std::vector<SourceField> ALL_SOURCES{
    &SoundManager::lipBamSound,     &SoundManager::wrinkleCream,      &SoundManager::iceRashSound,
    &SoundManager::tweezerSound,    &SoundManager::pimpleSuckerSound, &SoundManager::maskSound,
    &SoundManager::razorSoundStart, &SoundManager::razorSoundOnHair,  &SoundManager::waxSound,
    &SoundManager::towelSound,      &SoundManager::oilSound,
};

class ApplicatorListenerTest : public ::testing::Test {
 protected:
  static inline std::filesystem::path assets;

  // Runs once for the suite. The random number in the folder's name keeps runs at the same time
  // from sharing files.
  static void SetUpTestSuite() {
    std::random_device seed;
    assets = std::filesystem::path(::testing::TempDir()) / ("applicator-assets-" + std::to_string(seed()));
    for (const std::string& path : SPRITES) {
      const std::filesystem::path file = assets / "sprites" / (path + ".svg");
      // The sprite paths contain folders, such as "LegSpa", which must exist before the file can
      // be written.
      std::filesystem::create_directories(file.parent_path());
      const Vec2 size = naturalSizeOf(path);
      // An empty drawing is enough: the tests look at the path and at the size, which the viewBox
      // gives.
      std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << size.x << " "
                          << size.y << "\"></svg>\n";
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(assets); }

  // Plain pointers into the world; they are dead once the root has been destroyed.
  struct Screen {
    GameObject* root;
    ProbeView* view;
    GameObject* canvas;
  };

  // Declared before the world, so it is there while the world is built and still there while it is
  // taken down.
  LogCapture log;
  std::unique_ptr<World> world;
  HeadlessAudio* audio = nullptr;
  GameManager* gm = nullptr;
  SoundManager* sound = nullptr;
  Recorder* recorder = nullptr;
  AudioClip loopClip{"Game/Loop", {}, 2.0, 22050, 1};
  // Each one-shot clip has its own path, since the path is what tells them apart in the audio log.
  AudioClip blackHeadClip{"Game/BlackHead", {}, 1.0, 22050, 1};
  AudioClip stripDropClip{"Game/StripDrop", {}, 1.0, 22050, 1};
  AudioClip stoneClip{"Game/Stone", {}, 1.0, 22050, 1};

  // Runs before each test, so the tests share no objects, sounds or log lines. The component types
  // are registered before the world is made and the objects are added.
  ApplicatorListenerTest() {
    game::registerToolsComponents();
    Registry::global().add<ProbeView>("ApplicatorTestScreen");
    Registry::global().add<Recorder>("ApplicatorTestRecorder");
    WorldConfig config;
    config.assetRoot = assets;
    world = std::make_unique<World>(config);
    // A cast to a reference throws if the world's backend is another one, so a wrong setup stops
    // here and not in a later check.
    audio = &dynamic_cast<HeadlessAudio&>(world->audio());
    gm = &world->createObject("GameManager").addComponent<GameManager>();

    GameObject& soundObject = world->createObject("SoundManager");
    // Added before the manager, so that the manager finds a source on its own object.
    soundObject.addComponent<AudioSource>();
    sound = &soundObject.addComponent<SoundManager>();
    sound->noseStrip = &blackHeadClip;
    sound->stripDrop = &stripDropClip;
    sound->stoneSound = &stoneClip;
    // Each tool sound gets a source of its own on a child object. All loop the same clip, so a
    // source that was started plays until something stops it, however many frames a test runs.
    for (SourceField field : ALL_SOURCES) {
      AudioSource& s = world->createObject("ToolSound", &soundObject).addComponent<AudioSource>();
      s.clip = &loopClip;
      s.loop = true;
      sound->*field = &s;
    }
    recorder = &world->createObject("Recorder").addComponent<Recorder>();
    // Drops what the setup logged; the error counts in the tests cover the test's own work.
    log.clear();
  }

  // The canvas is a child of the root and tools and areas go under the canvas, so destroying the
  // root clears the whole case.
  Screen makeScreen(GameScene scene) {
    GameObject& root = world->createObject("Screen");
    auto& view = root.addComponent<ProbeView>();
    view.screenTraits.scene = scene;
    GameObject& canvas = world->createObject("Canvas", &root);
    canvas.addComponent<Canvas>();
    return {&root, &view, &canvas};
  }

  // A tray tool as a layout makes it: image and collider first, the listener last.
  ApplicatorListener& makeTool(const Screen& screen, const std::string& tag, bool withParticle = false,
                               Vec3 slot = SLOT) {
    GameObject& tool = world->createObject(tag + "Tool", screen.canvas);
    tool.setTag(tag);
    // The listener takes its position when it is added as the slot to return to, so the place must
    // be set before that. A later move leaves the tool out of its slot.
    tool.transform().setLocalPosition(slot);
    tool.transform().setSize(TRAY_SIZE);
    tool.addComponent<Image>().sprite = world->resources().sprite(TRAY_SPRITE);
    auto& collider = tool.addComponent<BoxCollider>();
    collider.size = {50, 50};
    // Makes the meeting of tool and area a trigger contact, which arrives as onTriggerEnter and
    // onTriggerStay.
    collider.isTrigger = true;
    // The effect is a child of the tool and is there before the listener is added.
    if (withParticle) addSparkles(tool, "Sparkles");
    return tool.addComponent<ApplicatorListener>();
  }
  // Looping, so that "emitting" tells whether it was started and not stopped since.
  ParticleSystem* addSparkles(GameObject& parent, const char* name) {
    auto& effect = world->createObject(name, &parent).addComponent<ParticleSystem>();
    effect.looping = true;
    return &effect;
  }

  // All areas lie at the same place. The tag decides whether a tool reacts; the name is what the
  // staying list reports, as with "Stone1".
  BoxCollider& makeArea(const Screen& screen, const std::string& tag, const std::string& name = "Area") {
    GameObject& area = world->createObject(name, screen.canvas);
    area.setTag(tag);
    area.transform().setLocalPosition(AREA);
    auto& collider = area.addComponent<BoxCollider>();
    collider.size = {100, 100};
    return collider;
  }

  // Makes a list with one entry that calls the recorder by the operation's registered name.
  EventList listTo(const char* operation) {
    EventList list;
    list.add({recorder->gameObject().ref(), "", operation, {}});
    return list;
  }
  // A tool from makeTool has absent lists, and an absent list skips the reaction. Tests that
  // expect reactions through the recorder bind all three first.
  void bindAll(ApplicatorListener& tool) {
    tool.onEnterCollider = listTo("Enter");
    tool.onStayingCollider = listTo("Stay");
    tool.onExitCollider = listTo("Exit");
  }

  // Goes from canvas units to the world and from there through the main camera to screen pixels,
  // the units the pointer events use.
  Vec2 screenOf(const Vec3& canvasLocal, const Screen& screen) const {
    return world->mainCameraView().worldToScreen(screen.canvas->transform().transformPoint(canvasLocal)).xy();
  }
  // The event is only queued; the frame after it hands it to the tool. moveTo and release work the
  // same way.
  void press(Vec2 at) {
    world->input().pushPointerDown(at);
    world->frame(STEP);
  }
  void moveTo(Vec2 at) {
    world->input().pushPointerMove(at);
    world->frame(STEP);
  }
  void release() {
    // Lets go where the pointer already is, so that the release adds no move of its own.
    world->input().pushPointerUp(world->input().pointerPosition());
    world->frame(STEP);
  }
  // Takes the tool out of its tray slot and holds it over a screen point.
  void pickUp(const Screen& screen, Vec2 to) {
    // Always presses at SLOT. A tool made with another slot needs press and moveTo with its own
    // position.
    press(screenOf(SLOT, screen));
    moveTo(to);
  }

  static ParticleSystem* sparklesOf(ApplicatorListener& tool) {
    return tool.gameObject().getComponentInChildren<ParticleSystem>();
  }
  // An image without a sprite gives an empty string, so a comparison fails instead of reading
  // through null.
  std::string spriteOf(ApplicatorListener& tool) const {
    const Sprite* s = tool.gameObject().getComponent<Image>()->sprite;
    return s ? s->path : "";
  }
  // With all sources playing, a test can see exactly which ones the next step stops and that it
  // leaves the others alone.
  void playAllSources() {
    for (SourceField f : ALL_SOURCES) (sound->*f)->play();
  }
  std::vector<SourceField> playingSources() const {
    std::vector<SourceField> out;
    for (SourceField f : ALL_SOURCES)
      if ((sound->*f)->isPlaying()) out.push_back(f);
    return out;
  }
  size_t oneShotsOf(const AudioClip& clip) const {
    // The whole log line must match, for example "oneshot Game/Stone 1", so a one-shot logged with
    // another ending is not counted.
    return size_t(std::count(audio->calls.begin(), audio->calls.end(), "oneshot " + clip.path + " 1"));
  }
};

TEST_F(ApplicatorListenerTest, OnlyTheCurrentStepsToolLeavesItsSlotAndAToolAlreadyOutIsNeverHeldBack) {
  struct Case {
    const char* name;
    Vec3 offset;                      // from the tray slot when the drag starts
    std::optional<std::string> mode;  // the screen's step
    bool moves;
  };
  // The tolerance lies between 5e-6, which still counts as in the slot, and 2e-5, which counts as
  // out. Out of the slot the tool follows even in another tool's step; in the slot the step must
  // equal its tag letter for letter.
  const std::vector<Case> cases{
      {"current step, in its slot", {}, "LipBam", true},
      {"another step, exactly in its slot", {}, "DarkCircleStick", false},
      {"no step yet, in its slot", {}, std::nullopt, false},
      {"another step, within the tolerance", {0, 5e-6f, 0}, "DarkCircleStick", false},
      {"another step, just out of the slot", {0, 2e-5f, 0}, "DarkCircleStick", true},
      {"mode differs only in case", {}, "lipbam", false},
  };
  const Vec2 target{500, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = makeScreen(GameScene::FACETREATMENT);
    ApplicatorListener& tool = makeTool(screen, "LipBam");
    // Moved after the listener was added, so the slot it remembers is still SLOT, and the release
    // below has to bring it back there without the offset.
    tool.transform().setLocalPosition(SLOT + c.offset);
    screen.view->setStep(c.mode);
    // The guide is asked for only if the selected level names the screen the tool is on.
    gm->selectedLevel = "FACETREATMENT";

    pickUp(screen, target);
    EXPECT_EQ(screen.view->handGuides, 1) << "the guide is asked for either way";
    EXPECT_EQ(tool.isHeldBack(), !c.moves);
    // The expected place is the pointer's point in the world; only x and y are compared, so the
    // depth of 10 plays no part in the result.
    const Vec3 pointerWorld = world->mainCameraView().screenToWorld({target.x, target.y, 10});
    if (c.moves) {
      EXPECT_NEAR(tool.transform().position().x, pointerWorld.x, 1e-4);
      EXPECT_NEAR(tool.transform().position().y, pointerWorld.y, 1e-4);
      EXPECT_EQ(spriteOf(tool), "FaceTreatment/LipBamStick");
    } else {
      EXPECT_EQ(tool.transform().localPosition(), SLOT + c.offset);
      EXPECT_EQ(spriteOf(tool), TRAY_SPRITE);
    }

    // Started by hand, as no area was touched. The release must stop it even if the tool never
    // left its slot.
    sound->lipBamSound->play();
    release();
    EXPECT_EQ(tool.transform().localPosition(), SLOT);
    EXPECT_EQ(spriteOf(tool), "FaceTreatment/Lip Bam") << "the tray look is applied on every release";
    EXPECT_FALSE(sound->lipBamSound->isPlaying());
    world->destroy(*screen.root);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A press on a tool whose turn it is not: it shakes in its slot (a tilt; it stays exactly there,
// so still held back) and the current tool swells for a moment; no sound of failure. A press on
// the current tool does neither.
TEST_F(ApplicatorListenerTest, APressOutOfTurnShakesThatToolAndBouncesTheCurrentOne) {
  struct Case {
    const char* mode;
    bool shakes, bounces;
  };
  const Vec3 otherSlot{300, -150, 0};
  // The pressed tool is the dark circle stick. In the step "LipBam" it is out of turn and the lip
  // balm swells; in its own step nothing happens; in the step "Razor" it shakes, but there is no
  // current tool to swell.
  for (const Case& c : {Case{"LipBam", true, true}, Case{"DarkCircleStick", false, false},
                        Case{"Razor", true, false}}) {  // the current tool is not on this screen
    SCOPED_TRACE(c.mode);
    Screen screen = makeScreen(GameScene::FACETREATMENT);
    ApplicatorListener& current = makeTool(screen, "LipBam");
    ApplicatorListener& other = makeTool(screen, "DarkCircleStick", false, otherSlot);
    // ProbeView's start() is empty, so the screen's list of tools is filled here by hand.
    screen.view->applicatorsList = {current.gameObject().getComponent<Image>(),
                                    other.gameObject().getComponent<Image>()};
    screen.view->setStep(c.mode);
    audio->calls.clear();
    press(screenOf(otherSlot, screen));
    // Both start at their resting values and keep the largest one seen over ten frames, 0.2 s,
    // because a shake and a swell pass through rest again.
    float tilt = 0, swell = 1;
    for (int i = 0; i < 10; ++i) {
      world->frame(STEP);
      tilt = std::max(tilt, std::fabs(other.transform().eulerAngles().z));
      swell = std::max(swell, current.transform().localScale().x);
      EXPECT_EQ(other.transform().localPosition(), otherSlot) << "the shake keeps it in its slot";
    }
    EXPECT_EQ(tilt > 1, c.shakes);
    EXPECT_EQ(swell > 1.05f, c.bounces);
    EXPECT_EQ(other.isHeldBack(), c.shakes);
    release();
    // One long frame takes both movements past their end and the short one lets the tools settle,
    // so the angle and the scale can be compared exactly.
    world->frame(0.5f);
    world->frame(STEP);
    EXPECT_EQ(other.transform().eulerAngles(), Vec3{}) << "back as it was";
    EXPECT_EQ(current.transform().localScale(), (Vec3{1, 1, 1}));
    for (const std::string& call : audio->calls) EXPECT_EQ(call.find("oneshot"), std::string::npos) << call;
    world->destroy(*screen.root);
    world->frame(STEP);
  }
}

TEST_F(ApplicatorListenerTest, WiggleWaitsPausedAndAToolThatItLeftBesideItsSlotCanBeDragged) {
  Screen screen = makeScreen(GameScene::FACETREATMENT);
  ApplicatorListener& tool = makeTool(screen, "RashIce");
  // Another tool's step, so in its slot the ice would be held back. That it can be dragged below
  // is due to its being beside the slot.
  screen.view->setStep("LipBam");
  // The wiggle exists from the start as one paused tween on the tool.
  EXPECT_EQ(tween::count(tool.gameObject()), 1u);
  for (int i = 0; i < 10; ++i) world->frame(STEP);
  EXPECT_EQ(tool.transform().localPosition(), SLOT) << "the wiggle waits paused";

  tween::resume(tool.gameObject());  // the screen points the child to it
  press(screenOf(SLOT, screen));
  // The frame inside press moved the wiggle on before the press paused it. If the tool were still
  // in its slot the rest would prove nothing, so the test stops here.
  ASSERT_NE(tool.transform().localPosition(), SLOT);
  const Vec3 stoppedAt = tool.transform().localPosition();
  moveTo({500, 200});
  // The pause left the tool beside its slot, so it is no longer held back: it follows.
  const Vec3 afterStart = tool.transform().localPosition();
  EXPECT_NE(afterStart, stoppedAt);
  // No pointer event arrives in these frames, so any change of position would come from a wiggle
  // that is still running.
  for (int i = 0; i < 5; ++i) world->frame(STEP);
  EXPECT_EQ(tool.transform().localPosition(), afterStart) << "the wiggle must not fight the drag";
  release();
  EXPECT_EQ(tool.transform().localPosition(), SLOT);
}

TEST_F(ApplicatorListenerTest, HeldAndTrayLooksPerToolWithTheSoundAndSparklesStoppedOnRelease) {
  // One row per tool: how it looks when picked up, what the release puts back and which sound and
  // sparkles end with it. A row that expects nothing still checks that nothing changed.
  struct Look {
    const char* tag;
    const char* heldSprite;  // null: the picture stays
    bool heldNative;
    Vec3 heldScale;
    float heldTurn;          // world y angle while held
    const char* traySprite;  // null: the picture stays
    bool trayNative;
    SourceField stopped;  // the one tool sound the release stops; null: none
    bool sparklesWhileHeld;
    bool sparklesStop;
  };
  const Vec3 one{1, 1, 1};
  // clang-format off
  const std::vector<Look> looks{
      {"LipBam", "FaceTreatment/LipBamStick", true, one, 0, "FaceTreatment/Lip Bam", true, &SoundManager::lipBamSound, false, false},
      {"DarkCircleStick", "FaceTreatment/DarkCircleStick", true, one, 0, "FaceTreatment/DarkCircleStickGrid", true,
       &SoundManager::lipBamSound, false, false},
      {"WrinkleCream", "FaceTreatment/Cream", true, one, 0, "FaceTreatment/Wrinkles Cream", true, &SoundManager::wrinkleCream,
       false, false},
      {"RashIce", "FaceTreatment/Ice", false, {0.7f, 0.7f, 1}, 0, "FaceTreatment/Ice Bowl", false,
       &SoundManager::iceRashSound, false, false},
      {"Tweezer", nullptr, false, {1.7f, 1.7f, 1}, 180, nullptr, false, &SoundManager::tweezerSound, false, false},
      {"PimpleRemover", nullptr, false, {1.7f, 1.7f, 1}, 180, nullptr, false, &SoundManager::pimpleSuckerSound, false,
       false},
      {"MaskBrush", "FaceSpa/BrushwithMask", true, one, 0, "FaceSpa/Mask Bowl", true, &SoundManager::maskSound, false, false},
      {"BlackHead", nullptr, false, one, 0, nullptr, false, nullptr, false, false},
      {"Razor", "LegSpa/Razor", true, one, 0, "LegSpa/Razor_Grid", true, &SoundManager::razorSoundOnHair, false, true},
      {"Wax", "LegSpa/Wax Stick", true, one, 0, "LegSpa/Wax Bottle", true, &SoundManager::waxSound, false, false},
      {"Strip", "LegSpa/Wax Strip", true, one, 0, "LegSpa/Strip", true, nullptr, false, false},
      {"Cream", "LegSpa/Cream", true, one, 0, "LegSpa/CreamGrid", true, &SoundManager::wrinkleCream, false, false},
      {"BodyMask", "FaceSpa/BrushwithMask", true, one, 0, "FaceSpa/Mask Bowl", true, &SoundManager::maskSound, false, false},
      {"Towel", "BodySpa/Towel", true, one, 0, "BodySpa/TowelGrid", true, &SoundManager::towelSound, false, false},
      {"Stone", "BodySpa/Stone", true, one, 0, "BodySpa/StonesGrid", true, nullptr, true, true},
      {"Oil", nullptr, false, one, 0, "BodySpa/Oil Bottle", true, &SoundManager::oilSound, false, true},
  };
  // clang-format on
  for (const Look& l : looks) {
    SCOPED_TRACE(l.tag);
    Screen screen = makeScreen(GameScene::LEGSPA);  // the strip's release asks the leg spa screen
    ApplicatorListener& tool = makeTool(screen, l.tag, true);
    // The step is the tool's own tag, so that each tool may leave its slot.
    screen.view->setStep(l.tag);
    Transform& t = tool.transform();

    pickUp(screen, NOWHERE);
    const std::string held = l.heldSprite ? l.heldSprite : TRAY_SPRITE;
    // The size changes only for a tool that gets a new picture with its natural size. The ice gets
    // a new picture but keeps 100 x 100 and is scaled to 0.7 instead.
    const Vec2 heldSize = l.heldSprite && l.heldNative ? naturalSizeOf(l.heldSprite) : TRAY_SIZE;
    EXPECT_EQ(spriteOf(tool), held);
    EXPECT_EQ(t.size(), heldSize);
    EXPECT_EQ(t.localScale(), l.heldScale);
    EXPECT_NEAR(t.eulerAngles().y, l.heldTurn, 1e-3);
    EXPECT_EQ(sparklesOf(tool)->isEmitting(), l.sparklesWhileHeld);

    // Started after the pick-up, so whatever is silent after the release was stopped by the
    // release.
    playAllSources();
    // Sparkles that are not yet running are started as well; otherwise a tool that leaves them
    // alone would look like one that stops them.
    if (!sparklesOf(tool)->isEmitting()) sparklesOf(tool)->play();
    release();
    EXPECT_EQ(spriteOf(tool), l.traySprite ? l.traySprite : held);
    // Expected from the row: the oil kept 100 x 100 while held and takes 181 x 79 from
    // "BodySpa/Oil Bottle", which is index 23. The ice has a tray picture without natural size and
    // stays at 100 x 100.
    EXPECT_EQ(t.size(), l.traySprite && l.trayNative ? naturalSizeOf(l.traySprite) : heldSize);
    EXPECT_EQ(t.localScale(), one);
    EXPECT_NEAR(t.eulerAngles().y, 0, 1e-3);
    EXPECT_EQ(t.localPosition(), SLOT);
    std::vector<SourceField> stillPlaying = ALL_SOURCES;
    // A null entry matches nothing, so for the stone, the strip and the black head tool all eleven
    // sources must still play.
    std::erase(stillPlaying, l.stopped);
    // The razor's moves asked for its hum, which is then its own: the release ends it too.
    if (l.tag == std::string("Razor")) std::erase(stillPlaying, &SoundManager::razorSoundStart);
    EXPECT_EQ(playingSources(), stillPlaying) << "only the tool's own sound stops";
    EXPECT_EQ(sparklesOf(tool)->isEmitting(), !l.sparklesStop);
    // Letting go of the strip starts the screen's RemoveStrips once; no other tool may start it.
    EXPECT_EQ(screen.view->stripRemovals, l.tag == std::string("Strip") ? 1 : 0);

    world->destroy(*screen.root);
    world->frame(STEP);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The back key mid-drag rebuilds the screen: the held tool goes without a release, and the loops
// its drag started must not play on over the next screen. A tool in its slot stops nothing.
TEST_F(ApplicatorListenerTest, AToolDestroyedWhileHeldStopsItsLoops) {
  struct Case {
    const char* tag;
    std::vector<SourceField> stopped;
  };
  // The razor has two loops, its hum while moving and its sound on the hair. The stone starts no
  // loop, so everything must play on.
  const std::vector<Case> cases{
      {"LipBam", {&SoundManager::lipBamSound}},
      {"WrinkleCream", {&SoundManager::wrinkleCream}},
      {"Razor", {&SoundManager::razorSoundStart, &SoundManager::razorSoundOnHair}},
      {"Cream", {&SoundManager::wrinkleCream}},
      {"Oil", {&SoundManager::oilSound}},
      {"Stone", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Screen screen = makeScreen(GameScene::LEGSPA);
    makeTool(screen, c.tag);
    screen.view->setStep(c.tag);
    pickUp(screen, NOWHERE);
    // Started while the tool is held, so the stops seen below come from its destruction; the
    // pointer is never released in this case.
    playAllSources();
    world->destroy(*screen.root);
    // The frame lets the destruction take effect before the sources are looked at.
    world->frame(STEP);
    std::vector<SourceField> stillPlaying = ALL_SOURCES;
    for (SourceField f : c.stopped) std::erase(stillPlaying, f);
    EXPECT_EQ(playingSources(), stillPlaying);
  }
  // Resting in its slot (another step is current), the tool leaves every sound alone.
  Screen screen = makeScreen(GameScene::LEGSPA);
  makeTool(screen, "LipBam");
  // The lip balm is not the current tool and was never picked up, so its own sound must survive as
  // well.
  screen.view->setStep("Wax");
  playAllSources();
  world->destroy(*screen.root);
  world->frame(STEP);
  EXPECT_EQ(playingSources(), ALL_SOURCES);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(ApplicatorListenerTest, ReleaseRestoresTheTrayRotationAndOnlyAStripToolTakenOutOfItsSlotPeels) {
  Screen screen = makeScreen(GameScene::LEGSPA);
  ApplicatorListener& tweezer = makeTool(screen, "Tweezer");
  const Vec3 stripSlot{-100, -200, 0};  // beside the tweezers
  // Two tools on one screen need separate slots; on the tweezers' slot a press could reach either
  // of them.
  ApplicatorListener& strip = makeTool(screen, "Strip", false, stripSlot);
  screen.view->setStep("Tweezer");

  pickUp(screen, NOWHERE);
  release();
  // The release sets the whole rotation back, not just the position: held, the tweezers are turned
  // by 180 degrees.
  EXPECT_EQ(tweezer.transform().eulerAngles(), Vec3{}) << "back to 0 about y after the 180 turn";

  // Not the current step: held back in its slot, and letting go of it peels nothing.
  press(screenOf(stripSlot, screen));
  moveTo(NOWHERE);
  EXPECT_EQ(strip.transform().localPosition(), stripSlot);
  release();
  EXPECT_EQ(screen.view->stripRemovals, 0);
  // Its turn: taken out and let go, it peels.
  screen.view->setStep("Strip");
  press(screenOf(stripSlot, screen));
  moveTo(NOWHERE);
  release();
  EXPECT_EQ(screen.view->stripRemovals, 1);
}

TEST_F(ApplicatorListenerTest, ContactBeginsFiresTheEnterListThenTheToolsOwnSound) {
  struct Pair {
    // The tool's tag and the area's tag are given separately because they need not be equal: the
    // towel reacts to the area "BodyMask" and not to one tagged "Towel".
    const char* tool;
    const char* area;
    SourceField starts;        // null: no looping sound starts
    const AudioClip* oneShot;  // null: none
    bool sparkles;
  };
  // Two tools may share a sound, as the lip balm and the dark circle stick do. The last rows show
  // that tags are compared with their case, so "oil" is no area for "Oil", and that equal tags
  // alone are not enough, as with "Untagged".
  const std::vector<Pair> pairs{
      {"LipBam", "LipBam", &SoundManager::lipBamSound, nullptr, false},
      {"DarkCircleStick", "DarkCircleStick", &SoundManager::lipBamSound, nullptr, false},
      {"WrinkleCream", "WrinkleCream", &SoundManager::wrinkleCream, nullptr, false},
      {"RashIce", "RashIce", &SoundManager::iceRashSound, nullptr, false},
      {"Tweezer", "Tweezer", &SoundManager::tweezerSound, nullptr, false},
      {"PimpleRemover", "PimpleRemover", &SoundManager::pimpleSuckerSound, nullptr, false},
      {"MaskBrush", "MaskBrush", &SoundManager::maskSound, nullptr, false},
      {"BlackHead", "BlackHead", nullptr, &blackHeadClip, false},
      {"Razor", "Razor", &SoundManager::razorSoundOnHair, nullptr, true},
      {"Wax", "Wax", &SoundManager::waxSound, nullptr, false},
      {"Strip", "Strip", nullptr, &stripDropClip, false},
      {"Cream", "Cream", &SoundManager::wrinkleCream, nullptr, false},
      {"BodyMask", "BodyMask", &SoundManager::maskSound, nullptr, false},
      {"Towel", "BodyMask", &SoundManager::towelSound, nullptr, false},
      {"Stone", "Stone", nullptr, &stoneClip, true},
      {"Oil", "Oil", &SoundManager::oilSound, nullptr, true},
      // No reaction:
      {"Towel", "Towel", nullptr, nullptr, false},
      {"LipBam", "DarkCircleStick", nullptr, nullptr, false},
      {"Oil", "oil", nullptr, nullptr, false},
      {"Untagged", "Untagged", nullptr, nullptr, false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.tool) + " on " + p.area);
    Screen screen = makeScreen(GameScene::LEGSPA);
    ApplicatorListener& tool = makeTool(screen, p.tool, true);
    bindAll(tool);
    BoxCollider& area = makeArea(screen, p.area);
    // Held in its own step: a tool sounds only then.
    screen.view->setStep(p.tool);
    // The drag is begun without a pointer, so there is no move. Nothing but the direct call below
    // can bring tool and area together.
    tool.onBeginDrag({});
    const std::string heldSprite = spriteOf(tool);
    // Started for every tool, to show that the razor's contact ends the hum and that another
    // tool's contact leaves it playing.
    sound->razorSoundStart->play();  // the razor's drag sound, which its contact ends
    const int entersBefore = recorder->enters;
    const size_t callsBefore = audio->calls.size();

    tool.onTriggerEnter(area);
    // A looping sound or a one-shot in the row marks a pair that reacts; without either, the enter
    // list must not be called.
    const bool reacts = p.starts || p.oneShot;
    EXPECT_EQ(recorder->enters - entersBefore, reacts ? 1 : 0);
    std::vector<SourceField> playing;
    // Builds the expected list in the order of ALL_SOURCES. For the lip balm it is lipBamSound and
    // razorSoundStart, for the razor only razorSoundOnHair.
    for (SourceField f : ALL_SOURCES)
      if (f == p.starts || (f == &SoundManager::razorSoundStart && p.tool != std::string("Razor")))
        playing.push_back(f);
    EXPECT_EQ(playingSources(), playing);
    // Counts just the calls made since the contact; rfind with position 0 tests whether a line
    // starts with "oneshot ".
    size_t oneShots = 0;
    for (size_t i = callsBefore; i < audio->calls.size(); ++i)
      oneShots += audio->calls[i].rfind("oneshot ", 0) == 0;
    EXPECT_EQ(oneShots, p.oneShot ? 1u : 0u);
    if (p.oneShot) {
      EXPECT_EQ(oneShotsOf(*p.oneShot), 1u);
    }
    EXPECT_EQ(sparklesOf(tool)->isEmitting(), p.sparkles);
    // The oil changes its picture on contact and not when picked up. The other tools keep the look
    // they had when the drag began.
    EXPECT_EQ(spriteOf(tool), p.tool == std::string("Oil") && reacts ? "BodySpa/Bottle" : heldSprite);

    // Silences everything and empties the log, since the sound manager lives on and the next row
    // starts from these sources.
    for (SourceField f : ALL_SOURCES) (sound->*f)->stop();
    audio->calls.clear();
    world->destroy(*screen.root);
    world->frame(STEP);
  }
}

TEST_F(ApplicatorListenerTest,
       ContactThroughPhysicsEntersOnceStaysEveryStepAndTheNoseStripSoundsOncePerContact) {
  Screen screen = makeScreen(GameScene::FACESPA);
  ApplicatorListener& tool = makeTool(screen, "BlackHead");
  bindAll(tool);
  makeArea(screen, "BlackHead");
  screen.view->setStep("BlackHead");
  // Unlike the tests that call the handlers, this one lets the colliders meet: the tool is dragged
  // over the area and the physics step reports it.
  const Vec2 over = screenOf(AREA, screen);

  pickUp(screen, over);  // the step of this frame ran before the tool moved
  EXPECT_EQ(recorder->enters, 0);
  constexpr int STEPS = 12;
  // Each frame runs one physics step. The first of the twelve reports the enter and the other
  // eleven the stays.
  for (int i = 0; i < STEPS; ++i) world->frame(STEP);
  EXPECT_EQ(recorder->enters, 1);
  EXPECT_EQ(recorder->stays, STEPS - 1) << "one call per physics step after the first";
  EXPECT_EQ(oneShotsOf(blackHeadClip), 1u);

  moveTo(NOWHERE);  // moved away during this frame: its step still saw the contact
  world->frame(STEP);
  world->frame(STEP);
  // The step in the frame of the move still found the contact and made stay number twelve; the two
  // frames after it added none.
  EXPECT_EQ(recorder->stays, STEPS);
  moveTo(over);
  // The step in moveTo's frame ran before the tool was back over the area, so the second enter
  // comes with this frame.
  world->frame(STEP);
  EXPECT_EQ(recorder->enters, 2);
  EXPECT_EQ(oneShotsOf(blackHeadClip), 2u) << "each new contact sounds once";
  EXPECT_EQ(recorder->exits, 0) << "the end of an overlap is not handled";
  release();
}

TEST_F(ApplicatorListenerTest, AbsentListSkipsTheWholeReactionAndAnEmptyOneLetsItRun) {
  // Each row gives a way to touch the tool and a way to tell whether it reacted, so enter, stay
  // and exit go through the same loop.
  struct Case {
    const char* name;
    const char* tag;
    bool absent;
    std::function<void(ApplicatorListener&, BoxCollider&)> touch;
    std::function<bool(ApplicatorListener&)> reacted;
  };
  auto enter = [](ApplicatorListener& t, BoxCollider& a) { t.onTriggerEnter(a); };
  auto stay = [](ApplicatorListener& t, BoxCollider& a) { t.onTriggerStay(a); };
  // The reaction to the end of a solid contact is that the sparkles stop, so they must be started
  // first to make it visible.
  auto exitSolid = [](ApplicatorListener& t, BoxCollider& a) {
    sparklesOf(t)->play();
    t.onCollisionExit(a.gameObject());
  };
  // The stone's reaction has two parts, its sound and its sparkles. They must come together or not
  // at all, so a half reaction fails here.
  auto stoneReacted = [this](ApplicatorListener& t) {
    const bool placed = oneShotsOf(stoneClip) == 1;
    EXPECT_EQ(placed, sparklesOf(t)->isEmitting());
    return placed;
  };
  auto tweezerSparkles = [](ApplicatorListener& t) { return sparklesOf(t)->isEmitting(); };
  auto oilSparklesStopped = [](ApplicatorListener& t) { return !sparklesOf(t)->isEmitting(); };
  const std::vector<Case> cases{
      {"absent enter list", "Stone", true, enter, stoneReacted},
      {"empty enter list", "Stone", false, enter, stoneReacted},
      {"absent staying list", "Tweezer", true, stay, tweezerSparkles},
      {"empty staying list", "Tweezer", false, stay, tweezerSparkles},
      {"absent exit list", "Oil", true, exitSolid, oilSparklesStopped},
      {"empty exit list", "Oil", false, exitSolid, oilSparklesStopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // stoneReacted expects exactly one one-shot in the whole log, so the calls of the row before
    // have to go.
    audio->calls.clear();
    Screen screen = makeScreen(GameScene::BODYSPA);
    ApplicatorListener& tool = makeTool(screen, c.tag, true);
    // Left untouched, the lists are absent. EventList::empty() gives a list that is present but
    // has no entries, which is enough for the tool's own reaction to run.
    if (!c.absent) tool.onEnterCollider = tool.onStayingCollider = tool.onExitCollider = EventList::empty();
    BoxCollider& area = makeArea(screen, c.tag, "Stone3");
    c.touch(tool, area);
    EXPECT_EQ(c.reacted(tool), !c.absent);
    EXPECT_TRUE(playingSources().empty());
    world->destroy(*screen.root);
    world->frame(STEP);
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(ApplicatorListenerTest, OilShowsItsOpenBottleOnlyFromContactAndItsSolidContactEndStopsTheSparkles) {
  Screen screen = makeScreen(GameScene::BODYSPA);
  ApplicatorListener& oil = makeTool(screen, "Oil", true);
  bindAll(oil);
  BoxCollider& area = makeArea(screen, "Oil");
  // At the same place as the oil's area but with another tag, so only the tag can make the
  // difference below.
  BoxCollider& elsewhere = makeArea(screen, "Stone", "Stone1");
  screen.view->setStep("Oil");

  pickUp(screen, NOWHERE);
  EXPECT_EQ(spriteOf(oil), TRAY_SPRITE);
  EXPECT_FALSE(sparklesOf(oil)->isEmitting());
  // Called directly while the pointer is over nothing; the picture must still be the tray's until
  // this moment.
  oil.onTriggerEnter(area);
  EXPECT_EQ(spriteOf(oil), "BodySpa/Bottle");
  EXPECT_EQ(oil.transform().size(), naturalSizeOf("BodySpa/Bottle"));
  EXPECT_TRUE(sparklesOf(oil)->isEmitting());
  EXPECT_TRUE(sound->oilSound->isPlaying());

  // The end of a contact with something other than the oil's area calls no listener and leaves the
  // sparkles on.
  oil.onCollisionExit(elsewhere.gameObject());
  EXPECT_EQ(recorder->exits, 0);
  EXPECT_TRUE(sparklesOf(oil)->isEmitting());
  oil.onCollisionExit(area.gameObject());
  EXPECT_EQ(recorder->exits, 1);
  EXPECT_FALSE(sparklesOf(oil)->isEmitting());

  // Only the oil tool reacts to the end of a solid contact.
  ApplicatorListener& stone = makeTool(screen, "Stone", true);
  bindAll(stone);
  sparklesOf(stone)->play();
  stone.onCollisionExit(elsewhere.gameObject());
  EXPECT_EQ(recorder->exits, 1);
  EXPECT_TRUE(sparklesOf(stone)->isEmitting());

  // The oil is still the tool being dragged, so this release is its own. It brings the tray look
  // back and stops the sound, which the end of the contact had not been asked to do.
  release();
  EXPECT_EQ(spriteOf(oil), "BodySpa/Oil Bottle");
  EXPECT_FALSE(sound->oilSound->isPlaying());
}

TEST_F(ApplicatorListenerTest, HandGuideOnlyWhenTheSelectedLevelNamesAScreenAmongTheAncestors) {
  struct Case {
    const char* name;
    std::optional<std::string> level;
    // The counts are kept apart for the two screens, since the tool sits below both and only the
    // one the level names may show its guide.
    int outerGuides, innerGuides;  // the face treatment screen holds a face spa panel with the tool
  };
  // The level must equal the scene's name in capitals: "FaceSpa" finds nothing although the face
  // spa panel holds the tool. An unset level or one that names no screen above the tool gives no
  // guide either.
  const std::vector<Case> cases{
      {"the nearer screen's level", "FACESPA", 0, 1},
      {"the farther screen's level", "FACETREATMENT", 1, 0},
      {"a level not among the ancestors (reached by Next)", "BODYSPA", 0, 0},
      {"the leg spa", "LEGSPA", 0, 0},
      {"unset", std::nullopt, 0, 0},
      {"another spelling", "FaceSpa", 0, 0},
      {"a shell screen", "MAINMENU", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen outer = makeScreen(GameScene::FACETREATMENT);
    GameObject& panel = world->createObject("Panel", outer.canvas);
    auto& inner = panel.addComponent<ProbeView>();
    inner.screenTraits.scene = GameScene::FACESPA;
    // Uses the inner panel as the canvas, so makeTool puts the tool below the panel, and the root
    // stays the outer screen, whose destruction removes both.
    Screen nested{outer.root, &inner, &panel};
    ApplicatorListener& tool = makeTool(nested, "MaskBrush");
    gm->selectedLevel = c.level;
    // The step is set on the nearer view, the one that decides whether the tool may move.
    nested.view->setStep("MaskBrush");

    pickUp(nested, NOWHERE);
    EXPECT_EQ(outer.view->handGuides, c.outerGuides);
    EXPECT_EQ(inner.handGuides, c.innerGuides);
    EXPECT_EQ(spriteOf(tool), "FaceSpa/BrushwithMask") << "the drag goes on without a guide";
    release();
    world->destroy(*outer.root);
    world->frame(STEP);
  }
}

TEST_F(ApplicatorListenerTest, RazorStartSoundPlaysWhileMovingUntilItTouchesALeg) {
  Screen screen = makeScreen(GameScene::LEGSPA);
  ApplicatorListener& razor = makeTool(screen, "Razor", true);
  bindAll(razor);
  BoxCollider& leg = makeArea(screen, "Razor", "LeftLeg");
  screen.view->setStep("Razor");

  press(screenOf(SLOT, screen));
  EXPECT_FALSE(sound->razorSoundStart->isPlaying());
  moveTo({600, 600});
  EXPECT_TRUE(sound->razorSoundStart->isPlaying());
  // Stopped by hand, so that the sound heard after the next move can only come from that move.
  sound->razorSoundStart->stop();
  moveTo({620, 600});
  EXPECT_TRUE(sound->razorSoundStart->isPlaying()) << "every move asks for it";

  // Contact hands over from the hum to the sound on the hair and starts the sparkles; the moves
  // that follow must not bring the hum back.
  razor.onTriggerEnter(leg);
  EXPECT_FALSE(sound->razorSoundStart->isPlaying());
  EXPECT_TRUE(sound->razorSoundOnHair->isPlaying());
  EXPECT_TRUE(sparklesOf(razor)->isEmitting());
  moveTo({640, 600});
  EXPECT_FALSE(sound->razorSoundStart->isPlaying()) << "on the leg, the moves ask for no hum";
  release();
  EXPECT_FALSE(sound->razorSoundOnHair->isPlaying());
  EXPECT_FALSE(sparklesOf(razor)->isEmitting());

  // Let go before it reaches a leg: the hum ends with the drag, and the next drag hums again.
  press(screenOf(SLOT, screen));
  moveTo({600, 600});
  EXPECT_TRUE(sound->razorSoundStart->isPlaying());
  release();
  EXPECT_FALSE(sound->razorSoundStart->isPlaying());
}

TEST_F(ApplicatorListenerTest, TheStayingListGetsTheTouchedStoneAndTheEnterListNone) {
  Screen screen = makeScreen(GameScene::BODYSPA);
  ApplicatorListener& stone = makeTool(screen, "Stone", true);
  bindAll(stone);
  BoxCollider& first = makeArea(screen, "Stone", "Stone1");
  BoxCollider& second = makeArea(screen, "Stone", "Stone2");

  // The handlers are called in the order physics would give, with the second stone touched while
  // there was no end of contact for the first.
  stone.onTriggerEnter(first);
  stone.onTriggerStay(first);
  stone.onTriggerEnter(second);
  stone.onTriggerStay(second);
  // Enter comes without an object, hence the empty entries, and each stay names the stone of its
  // own call, not the first one touched.
  const std::vector<std::optional<std::string>> seen{std::nullopt, "Stone1", std::nullopt, "Stone2"};
  EXPECT_EQ(recorder->stonesSeen, seen) << "stay listeners get the stone under the tool now";
  EXPECT_EQ(oneShotsOf(stoneClip), 2u);
}

TEST_F(ApplicatorListenerTest, ToolBuiltFromALayoutKeepsItsSlotRotationAndAbsentOrEmptyLists) {
  std::vector<std::string> errors;
  // The tray is turned by 20 degrees and the towel by 10 inside it, so the world rotation is 30.
  // onEnterCollider is given as an empty list, while the other two are not mentioned at all.
  auto file = world->layouts().parse("tray.json", R"({"objects": [{"name": "Tray", "rotation": [0, 0, 20],
      "children": [
        {"name": "Towel", "tag": "Towel", "position": [120, -40, 0], "rotation": [0, 0, 10],
         "components": [{"type": "Image"}, {"type": "ApplicatorListener", "onEnterCollider": []}]}]}]})",
                                     errors);
  ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
  GameObject* tray = world->instantiate(*file);
  ASSERT_TRUE(tray);
  auto* towel = tray->find("Towel")->getComponent<ApplicatorListener>();
  ASSERT_TRUE(towel);
  // The slot is kept as the local position, while the rotation on the next line is the world's.
  EXPECT_EQ(towel->startPosition(), (Vec3{120, -40, 0}));
  EXPECT_NEAR(towel->startRotation().z, 30, 1e-3) << "the world rotation, the tray's included";
  EXPECT_FALSE(towel->onEnterCollider.absent());
  EXPECT_TRUE(towel->onEnterCollider.isEmpty());
  EXPECT_TRUE(towel->onStayingCollider.absent());
  EXPECT_TRUE(towel->onExitCollider.absent());
  EXPECT_EQ(tween::count(towel->gameObject()), 1u);

  // The turned tool is put back at its slot and rotation on release.
  towel->gameObject().transform().setPosition({1, 2, 0});
  towel->gameObject().transform().setEulerAngles({0, 0, 75});
  towel->onEndDrag({});
  EXPECT_EQ(towel->gameObject().transform().localPosition(), (Vec3{120, -40, 0}));
  EXPECT_NEAR(towel->gameObject().transform().eulerAngles().z, 30, 1e-3);
}

TEST_F(ApplicatorListenerTest, MissingSpriteIsAnErrorNamingThePathAndTheOldPictureStays) {
  // The file is moved away before this test's world has shown the towel, so its picture has to be
  // looked up and cannot be found.
  std::filesystem::path hidden = assets / "sprites" / "BodySpa" / "Towel.svg";
  std::filesystem::rename(hidden, hidden.string() + ".away");
  Screen screen = makeScreen(GameScene::BODYSPA);
  ApplicatorListener& towel = makeTool(screen, "Towel");
  screen.view->setStep("Towel");
  // Drops whatever making the screen and the tool logged, so the count of one error below belongs
  // to the pick-up.
  log.clear();
  pickUp(screen, NOWHERE);
  // Put back before the first check, because the folder is shared by the whole suite and later
  // tests need the file.
  std::filesystem::rename(hidden.string() + ".away", hidden);
  EXPECT_EQ(spriteOf(towel), TRAY_SPRITE);
  EXPECT_EQ(towel.transform().size(), TRAY_SIZE);
  // The path is searched for with its quotation marks, so a message about "BodySpa/TowelGrid"
  // would not pass for it.
  EXPECT_TRUE(log.contains("\"BodySpa/Towel\""));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // The failed picture must not block what follows: the release still applies the tray look, whose
  // file was there all along.
  release();
  EXPECT_EQ(spriteOf(towel), "BodySpa/TowelGrid");
}

}  // namespace
