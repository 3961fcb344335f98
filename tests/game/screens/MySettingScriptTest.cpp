// The settings panel: the fold-out and its closes, the sound switch and its picture, home and
// replay.

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/SettingKeys.h"
#include "game/screens/MySettingScript.h"
#include "game/screens/ParentsCorner.h"
#include "game/screens/ShellTestWorld.h"

namespace game {
namespace {

using testing::FRAME;
using testing::ShellWorld;
using GS = GameScene;

// Checks the settings panel by calling its button handlers on a headless shell world and reading
// back button positions, the stored sound setting, the volume and the screen on show. Each test
// builds its own ShellWorld, which loads the game scene, and then shows screens through its
// navigation manager. Slides, fades and scheduled closes progress only while frames run, so a test
// presses, runs a measured time and then looks. Audio is judged by the backend's state and by its
// log of calls, which also gives the order of events.
engine::Vec3 at(const engine::GameObject* o) { return o->transform().position(); }

// Compares x and y only, within 0.001, so a difference in depth between a button and its end point
// does not count.
bool near(engine::Vec3 a, engine::Vec3 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

// The panel of the screen on show.
MySettingScript& panelOf(ShellWorld& shell) {
  auto* panel = shell.world->findFirst<MySettingScript>();
  // ASSERT macros return without a value and so cannot stand in a function that returns a
  // reference; the failure is recorded with EXPECT instead.
  EXPECT_NE(panel, nullptr);
  return *panel;
}

bool allAtTheirEnds(const MySettingScript& p) {
  return near(at(p.homeButton), at(p.homeEndPoint)) && near(at(p.soundButton), at(p.soundEndPoint)) &&
         near(at(p.replayButton), at(p.replayEndPoint));
}
// Folded in, the three buttons share one place, settingEndPoint, while opened out each has an end
// point of its own.
bool allFoldedIn(const MySettingScript& p) {
  return near(at(p.homeButton), at(p.settingEndPoint)) && near(at(p.soundButton), at(p.settingEndPoint)) &&
         near(at(p.replayButton), at(p.settingEndPoint));
}

TEST(MySettingScriptTest, EveryTreatmentScreenAndTheSelectionCarryThePanel) {
  ShellWorld shell;
  for (GS scene : {GS::SELECTION, GS::FACETREATMENT, GS::FACESPA, GS::LEGSPA, GS::BODYSPA}) {
    SCOPED_TRACE(gameSceneName(scene));
    shell.show(scene);
    ASSERT_NE(shell.nav->runningScene()->findChild("Settings"), nullptr);
    MySettingScript& p = panelOf(shell);
    EXPECT_TRUE(p.folded());
    EXPECT_TRUE(allFoldedIn(p)) << "the buttons start behind the settings button";
  }
}

TEST(MySettingScriptTest, OpensAndFoldsInByItselfThreeSecondsLater) {
  ShellWorld shell;
  shell.show(GS::SELECTION);
  MySettingScript& p = panelOf(shell);
  p.settingsButtonClick();
  EXPECT_FALSE(p.folded());
  shell.run(MySettingScript::SLIDE_TIME + 0.05f);
  EXPECT_TRUE(allAtTheirEnds(p)) << "slid out over 1.5 s";
  // With the 1.55 s already run this reaches 2.9 s after the press, just short of the close; the
  // next 0.15 s carry it to 3.05 s, just past it.
  shell.run(2.9f - MySettingScript::SLIDE_TIME - 0.05f);
  EXPECT_FALSE(p.folded());
  shell.run(0.15f);
  EXPECT_TRUE(p.folded()) << "3 s after the press";
  // folded() turns true as the close begins, while the buttons still have to slide back, hence one
  // more SLIDE_TIME before their positions are checked.
  shell.run(MySettingScript::SLIDE_TIME);
  EXPECT_TRUE(allFoldedIn(p));
}

TEST(MySettingScriptTest, AScheduledCloseIsNeverCancelled) {
  // Presses of the settings button at these times; then whether the panel is folded in.
  ShellWorld shell;
  shell.show(GS::SELECTION);
  MySettingScript& p = panelOf(shell);
  // The world has already run frames while loading and showing the screen, so the step times are
  // counted from here.
  const double t0 = shell.world->time();
  // Runs whole frames up to the given moment. The small margin keeps rounding in the summed frame
  // times from adding one frame too many.
  auto until = [&](double t) {
    while (shell.world->time() - t0 < t - 1e-6) shell.world->frame(FRAME);
  };
  struct Step {
    double at;
    bool press;
    bool folded;  // after the step
  };
  // The steps lie 0.05 s to either side of each expected close, which leaves room for the frame
  // length. A press toggles the panel, so the press at 4.0 opens it because the leftover close at
  // 3 s had folded it.
  const std::vector<Step> steps = {
      {0.0, true, false},  // open; a close at 3 s
      {1.0, true, true},   // fold in by hand
      {2.0, true, false},  // open again; a close at 5 s
      {2.95, false, false},
      {3.05, false, true},  // the close of the first opening
      {4.0, true, false},   // open once more; a close at 7 s
      {4.95, false, false},
      {5.05, false, true},  // the close of the second opening, 1 s after this one opened
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("at " + std::to_string(s.at) + " s");
    until(s.at);
    if (s.press) p.settingsButtonClick();
    // Read right after the press with no frame in between: the state flips at once, whatever the
    // slide still has to do.
    EXPECT_EQ(p.folded(), s.folded);
  }
}

TEST(MySettingScriptTest, TheSoundButtonSwitchesTheWholeGameAndItsPicture) {
  ShellWorld shell;
  shell.show(GS::SELECTION);
  MySettingScript& p = panelOf(shell);
  auto& res = shell.world->resources();
  // Pictures are compared by pointer, which relies on the resources giving the same Sprite for the
  // same path.
  const engine::Sprite* on = res.sprite(MySettingScript::SOUND_ON_SPRITE);
  const engine::Sprite* off = res.sprite(MySettingScript::SOUND_OFF_SPRITE);
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  auto* picture = p.soundButton->getComponent<engine::Image>();
  EXPECT_EQ(picture->overrideSprite, on);

  // Off silences at once; on fades in over half a second. Either is stored.
  struct Case {
    float volumeAtOnce, volumeHalfWay, volumeAfter;
    const engine::Sprite* picture;
  };
  p.settingsButtonClick();
  // The sound starts on, so three presses give off, on, off. When switched on, the volume is still
  // 0 right after the press, about 0.5 half way through the fade and exactly 1 after it.
  for (const Case& c : {Case{0, 0, 0, off}, Case{0, 0.5f, 1, on}, Case{0, 0, 0, off}}) {
    SCOPED_TRACE(c.volumeAfter);
    p.soundOnBtnCallBack();
    EXPECT_EQ(picture->overrideSprite, c.picture);
    EXPECT_EQ(shell.world->settings().get(keys::SOUND), c.volumeAfter > 0 ? 1 : 0) << "stored";
    EXPECT_EQ(engine::AudioListener::volume(*shell.world), c.volumeAtOnce);
    shell.run(ParentsChoices::SOUND_FADE_IN / 2);
    EXPECT_NEAR(engine::AudioListener::volume(*shell.world), c.volumeHalfWay, 0.05f);
    // The extra 0.02 s takes the time past the end of the fade, so the final volume can be
    // compared exactly.
    shell.run(ParentsChoices::SOUND_FADE_IN / 2 + 0.02f);
    EXPECT_EQ(engine::AudioListener::volume(*shell.world), c.volumeAfter);
  }
  // Three rounds of about 0.52 s and this 1.05 s make some 2.6 s since the panel was opened, so
  // the opening's own close at 3 s cannot be what folded it.
  shell.run(1.05f);
  EXPECT_TRUE(p.folded()) << "1 s after the sound button";

  // A panel made while the game is silent shows it.
  shell.show(GS::FACETREATMENT);
  EXPECT_EQ(panelOf(shell).soundButton->getComponent<engine::Image>()->overrideSprite, off);
}

// Stops of the towel's voice: which screen was there at that moment.
struct StopProbe : engine::HeadlessAudio {
  engine::World* world = nullptr;
  engine::AudioBackend::SourceId watched = 0;
  int stops = 0;
  // Starts as true so that the test also fails if the watched sound is never stopped.
  bool menuBuiltAtStop = true;
  void stop(SourceId id) override {
    // Asked before the call is passed on, since afterwards the source is silent. Stops of a source
    // that is not playing are not counted, nor are stops before the test has set the world.
    if (world && id == watched && isPlaying(id)) {
      ++stops;
      menuBuiltAtStop = world->findByName("MainMenu") != nullptr;
    }
    HeadlessAudio::stop(id);
  }
};

TEST(MySettingScriptTest, HomeStopsTheTowelSoundBeforeTheMainMenuIsBuilt) {
  // Declared before the shell so that it is destroyed after it: the world holds a plain pointer to
  // this backend.
  StopProbe audio;
  engine::Services services;
  services.audio = &audio;
  ShellWorld shell(services);
  shell.show(GS::FACETREATMENT);
  SoundManager* sound = shell.world->service<SoundManager>();
  sound->play("towelSound", true);
  sound->play("lipBamSound", true);
  audio.world = shell.world.get();
  audio.watched = sound->towelSound->sourceId();
  // Marks the end of the call log, so that calls[before] is the first audio call the home button
  // makes.
  const size_t before = audio.calls.size();
  panelOf(shell).homeButtonClick();
  EXPECT_EQ(audio.stops, 1);
  EXPECT_FALSE(audio.menuBuiltAtStop);
  EXPECT_FALSE(sound->towelSound->isPlaying());
  EXPECT_TRUE(sound->lipBamSound->isPlaying()) << "the lip balm is not one of the four";
  EXPECT_EQ(audio.calls[before].rfind("oneshot Game/ButtonClick", 0), 0u) << "home clicks first";
  shell.world->frame(FRAME);
  EXPECT_EQ(shell.onShow(), "MainMenu");
}

TEST(MySettingScriptTest, ReplayGoesToTheSelectionWithoutAClick) {
  ShellWorld shell;
  shell.show(GS::FACETREATMENT);
  shell.world->service<SoundManager>()->play("oilSound", true);
  // No audio service was passed in, so the world's default backend is expected to be the headless
  // one; the cast itself does not check this.
  auto& audio = static_cast<engine::HeadlessAudio&>(shell.world->audio());
  const size_t before = audio.calls.size();
  panelOf(shell).replayButtonClick();
  for (size_t i = before; i < audio.calls.size(); ++i)
    EXPECT_EQ(audio.calls[i].find("oneshot"), std::string::npos) << audio.calls[i];
  EXPECT_FALSE(shell.world->service<SoundManager>()->oilSound->isPlaying());
  shell.world->frame(FRAME);
  EXPECT_EQ(shell.onShow(), "Selection");
}

TEST(MySettingScriptTest, TheTunePlaysOnAcrossScreensAndTheSoundButtonSilencesIt) {
  ShellWorld shell;
  // Found before any screen is shown and kept through all the changes: the tune's object must
  // outlive each screen.
  engine::GameObject* music = shell.world->findByName("Music");
  ASSERT_NE(music, nullptr);
  auto* tune = music->getComponent<engine::AudioSource>();
  ASSERT_NE(tune, nullptr);
  EXPECT_TRUE(tune->loop);
  EXPECT_LT(tune->volume, 1.0f) << "under the tool sounds and the voices";
  // The round ends on the selection because panelOf, used next, needs a screen that carries the
  // panel.
  for (GS scene : {GS::CHARACTER, GS::FACETREATMENT, GS::SELECTION, GS::MAINMENU, GS::SELECTION}) {
    shell.show(scene);
    EXPECT_TRUE(tune->isPlaying()) << gameSceneName(scene);
  }
  panelOf(shell).soundOnBtnCallBack();
  EXPECT_EQ(shell.world->audio().masterVolume(), 0.0f) << "the tune goes quiet with everything else";
  EXPECT_TRUE(tune->isPlaying()) << "and picks up where it is when the sound comes back";
}

}  // namespace
}  // namespace game
