// Every tool's loops against every way out, on the game scene and the real screens, read off the
// sound ledger. Each of the sixteen tools is taken from its tray by the pointer, moved towards its
// area and rubbed there until its sound plays; then the child lets go, or its step ends under
// the finger, or the screen is left with the tool still in the hand (its Next, the back key, the
// settings panel's home and replay, the level selection), or a full-screen advert comes up and
// goes. After it no tool loop sounds (a paused one counts: it would come back), none comes back
// when the advert goes, and the ledger has a stop for each start of a tool loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/AdsRig.h"
#include "game/ads/sdk/SimulatedNetwork.h"
#include "game/ads/sdk/TestAdScreen.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/screens/MySettingScript.h"
#include "game/screens/ShellTestWorld.h"
#include "game/tools/ApplicatorListener.h"
#include "game/treatments/TreatmentView.h"

using namespace game;
using engine::Vec2;

namespace {

struct Tool {
  const char* tag;
  GameScene screen;
  const char* next;  // the step after it: what its screen writes when the step is done
  bool loops;        // a loop of its own (the others play one-shots)
};
const Tool TOOLS[] = {
    {"LipBam", GameScene::FACETREATMENT, "DarkCircleStick", true},
    {"DarkCircleStick", GameScene::FACETREATMENT, "WrinkleCream", true},
    {"WrinkleCream", GameScene::FACETREATMENT, "RashIce", true},
    {"RashIce", GameScene::FACETREATMENT, "", true},
    {"Tweezer", GameScene::FACESPA, "PimpleRemover", true},
    {"PimpleRemover", GameScene::FACESPA, "MaskBrush", true},
    {"MaskBrush", GameScene::FACESPA, "BlackHead", true},
    {"BlackHead", GameScene::FACESPA, "", false},
    {"Razor", GameScene::LEGSPA, "Wax", true},
    {"Wax", GameScene::LEGSPA, "Strip", true},
    {"Strip", GameScene::LEGSPA, "Cream", false},
    {"Cream", GameScene::LEGSPA, "", true},
    {"BodyMask", GameScene::BODYSPA, "Towel", true},
    {"Towel", GameScene::BODYSPA, "Stone", true},
    {"Stone", GameScene::BODYSPA, "Oil", false},
    {"Oil", GameScene::BODYSPA, "", true},
};

enum class WayOut { LetGo, StepDone, Next, BackKey, Home, Replay, LevelSelection, Advert };
const std::map<WayOut, const char*> WAYS_OUT{
    {WayOut::LetGo, "let go"},
    {WayOut::StepDone, "its step done under the finger"},
    {WayOut::Next, "Next"},
    {WayOut::BackKey, "the back key"},
    {WayOut::Home, "the panel's home"},
    {WayOut::Replay, "the panel's replay"},
    {WayOut::LevelSelection, "the level selection"},
    {WayOut::Advert, "an advert"},
};

class ToolLoopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adverts as soon as asked for.
    shell = std::make_unique<game::testing::ShellWorld>(engine::Services{}, std::filesystem::path{},
                                                        game::testing::quickAds());
    world = shell->world.get();
    audio = &dynamic_cast<engine::HeadlessAudio&>(world->audio());
    run(1.0);  // the adverts load
  }
  void TearDown() override { shell.reset(); }

  void frame() {
    world->frame(game::testing::FRAME);
    if (auto services = AdsPlatform::services(); services && services->network())
      services->network()->waitIdle();
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += game::testing::FRAME) frame();
  }
  Vec2 screenOf(engine::Vec3 p) const {
    const engine::Vec3 s = world->mainCameraView().worldToScreen(p);
    return {s.x, s.y};
  }
  // The tool loops sounding, or held by a pause (the music is not a tool's).
  std::vector<std::string> toolLoops() const {
    std::vector<std::string> out;
    for (const std::string& s : audio->sounding())
      if (s.rfind("Game/", 0) == 0) out.push_back(s);
    return out;
  }
  // The area the tool works on: the first live collider of the screen that bears the tag the
  // tool reacts to (the towel wipes the body mask), the tool itself aside.
  static engine::GameObject* areaFor(engine::GameObject& screen, const std::string& tag) {
    const std::string wanted = tag == "Towel" ? "BodyMask" : tag;
    std::vector<engine::GameObject*> open{&screen};
    while (!open.empty()) {
      engine::GameObject* o = open.back();
      open.pop_back();
      if (o->tag() == wanted && o->activeInHierarchy() && o->getComponent<engine::BoxCollider>() &&
          !o->getComponent<ApplicatorListener>())
        return o;
      for (engine::GameObject* c : o->children()) open.push_back(c);
    }
    return nullptr;
  }

  std::unique_ptr<game::testing::ShellWorld> shell;
  engine::World* world = nullptr;
  engine::HeadlessAudio* audio = nullptr;
};

TEST_F(ToolLoopsTest, NoToolsLoopOutlivesItsHoldItsStepOrItsScreen) {
  engine::LogCapture log;
  std::map<std::string, int> loopsHeard;  // by tool: the loops that played while it rubbed
  for (const auto& [way, wayName] : WAYS_OUT) {
    for (const Tool& t : TOOLS) {
      SCOPED_TRACE(std::string(t.tag) + ", " + wayName);
      shell->show(t.screen);
      engine::GameObject* screen = shell->nav->runningScene();
      ASSERT_TRUE(screen);
      auto* view = screen->getComponent<TreatmentView>();
      ASSERT_TRUE(view);
      view->setStep(std::string(t.tag));
      engine::GameObject* tool = nullptr;
      for (engine::Image* i : view->applicatorsList)
        if (i && i->gameObject().tag() == t.tag) tool = &i->gameObject();
      ASSERT_TRUE(tool);
      engine::GameObject* area = areaFor(*screen, t.tag);
      ASSERT_TRUE(area);
      audio->ledger().clear();

      // Taken from the tray, moved over the way, then rubbed on the area for a third of a second.
      const Vec2 from = screenOf(tool->transform().position());
      const Vec2 to =
          screenOf(area->transform().position()) - tool->getComponent<engine::BoxCollider>()->offset;
      engine::Input& input = world->input();
      input.pushPointerDown(from);
      frame();
      for (int i = 1; i <= 4; ++i) {
        input.pushPointerMove(from + (to - from) * (0.1f * float(i)));
        frame();
      }
      for (int i = 0; i < 20; ++i) {
        input.pushPointerMove(to + Vec2{i % 2 ? 6.0f : -6.0f, i % 4 < 2 ? 6.0f : -6.0f});
        frame();
      }
      const std::vector<std::string> rubbing = toolLoops();
      EXPECT_EQ(!rubbing.empty(), t.loops) << "its loop plays while it rubs";
      loopsHeard[t.tag] = int(rubbing.size());

      bool released = false;
      switch (way) {
        case WayOut::LetGo:
          input.pushPointerUp(to);
          released = true;
          frame();
          break;
        case WayOut::StepDone:
          // The screen writes the next step; the loop has been heard long enough by then.
          view->setStep(std::string(t.next));
          run(ApplicatorListener::LOOP_HEARD_AT_LEAST + 0.1);
          break;
        case WayOut::Next:
          view->nextButtonClick();
          run(0.2);
          break;
        case WayOut::BackKey:
          input.pushKeyDown(engine::Key::Back);
          frame();
          input.pushKeyUp(engine::Key::Back);
          frame();
          break;
        case WayOut::Home:
        case WayOut::Replay: {
          auto* panel = screen->getComponentInChildren<MySettingScript>();
          ASSERT_TRUE(panel);
          if (way == WayOut::Home)
            panel->homeButtonClick();
          else
            panel->replayButtonClick();
          run(MySettingScript::CLOSE_AFTER_BUTTON + 0.1);
          break;
        }
        case WayOut::LevelSelection:
          shell->nav->setGameScene(GameScene::SELECTION);
          frame();
          break;
        case WayOut::Advert:
          shell->world->service<AdsManager>()->showGameStateAd(eGameStates::MAINMENU);
          run(0.2);
          ASSERT_TRUE(audio->paused()) << "the advert is up";
          EXPECT_EQ(toolLoops(), std::vector<std::string>{}) << "stopped under the advert, not held";
          AdsPlatform::services()->testScreen()->close();
          run(0.1);
          EXPECT_FALSE(audio->paused());
          // The resume brought nothing back. (Held on, the tool may sound again: a new contact,
          // the tweezers on the next hair, starts its loop afresh.)
          input.pushPointerUp(to);
          released = true;
          frame();
          break;
      }
      EXPECT_EQ(toolLoops(), std::vector<std::string>{});
      if (!released) {
        run(0.5);  // still held: nothing comes back
        EXPECT_EQ(toolLoops(), std::vector<std::string>{}) << "nothing comes back while the finger stays";
        input.pushPointerUp(to);
        frame();
      }
      // Each start of a tool loop in the ledger has its stop.
      std::map<std::string, int> open;
      for (const engine::SoundLedger::Entry& e : audio->ledger().entries()) {
        if (e.clip.rfind("Game/", 0) != 0) continue;
        if (e.kind == engine::SoundLedger::Kind::Start) ++open[e.clip + " on " + e.source];
        if (e.kind == engine::SoundLedger::Kind::Stop) open[e.clip + " on " + e.source] = 0;
      }
      for (const auto& [loop, starts] : open)
        EXPECT_EQ(starts, 0) << loop << " was started and never stopped";
      // An advert that a way out asked for (the face spa's Next) goes before the next case.
      if (ads::sim::TestAdScreen* ad = AdsPlatform::services()->testScreen(); ad->fullScreenShowing()) {
        ad->close();
        run(0.3);
      }
    }
  }
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

}  // namespace
