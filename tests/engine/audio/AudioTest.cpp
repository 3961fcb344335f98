#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float FRAME = 1.0f / 16;  // exact in binary, so clip ends fall on a frame

class AudioTest : public testing::Test {
 protected:
  HeadlessAudio audio;
  World world{{}, Services{.audio = &audio}};
  AudioClip music{"Demo/Loop", {}, 2.0, 44100, 2};
  AudioClip click{"Demo/Click", {}, 0.25, 44100, 1};
  GameObject& object = world.createObject("Speaker");
  AudioSource& source = object.addComponent<AudioSource>();

  void run(float seconds) {
    for (float t = 0; t + FRAME / 2 < seconds; t += FRAME) world.frame(FRAME);
  }
  bool called(const std::string& line) const {
    return std::find(audio.calls.begin(), audio.calls.end(), line) != audio.calls.end();
  }
};

TEST_F(AudioTest, LoopingSourcePlaysUntilStopped) {
  source.clip = &music;
  source.loop = true;
  source.play();
  run(10);  // five times the clip
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  const std::string id = std::to_string(source.sourceId());
  EXPECT_TRUE(called("create " + id));
  EXPECT_TRUE(called("play " + id + " Demo/Loop loop"));
  EXPECT_EQ(audio.calls.back(), "stop " + id);
}

TEST_F(AudioTest, SingleClipPlaysForItsLengthAndRestarts) {
  source.clip = &click;
  source.play();
  run(0.25f - FRAME);
  EXPECT_TRUE(source.isPlaying());
  run(FRAME);
  EXPECT_FALSE(source.isPlaying());

  source.play();
  run(0.125f);
  source.play();  // starts over: a full clip from here
  run(0.25f - FRAME);
  EXPECT_TRUE(source.isPlaying());
  run(FRAME);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, TimeStandsStillWhilePaused) {
  source.clip = &click;
  source.play();
  audio.pauseAll(true);
  audio.advance(1);
  EXPECT_TRUE(source.isPlaying());
  audio.pauseAll(false);
  audio.advance(0.25);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(called("pause"));
  EXPECT_TRUE(called("resume"));
}

TEST_F(AudioTest, OneShotsOverlap) {
  source.volume = 0.5f;
  source.playOneShot(&click);
  source.playOneShot(&click, 0.5f);
  EXPECT_EQ(audio.activeOneShots(), 2u);
  run(0.125f);
  source.playOneShot(&click);
  EXPECT_EQ(audio.activeOneShots(), 3u);
  run(0.125f);
  EXPECT_EQ(audio.activeOneShots(), 1u);
  run(0.125f);
  EXPECT_EQ(audio.activeOneShots(), 0u);
  EXPECT_FALSE(source.isPlaying());  // one-shots leave the source's own voice alone
  EXPECT_EQ(std::count(audio.calls.begin(), audio.calls.end(), "oneshot Demo/Click 0.5"), 2);
  EXPECT_TRUE(called("oneshot Demo/Click 0.25"));
}

TEST_F(AudioTest, MasterVolumeClampsAndIsRecorded) {
  struct Case {
    float given, kept;
    const char* line;
  };
  const Case cases[] = {{0.5f, 0.5f, "master 0.5"},
                        {1.5f, 1, "master 1"},
                        {-0.2f, 0, "master 0"},
                        {NAN, 0, "master 0"},
                        {1, 1, "master 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "given " << c.given);
    AudioListener::setVolume(world, c.given);
    EXPECT_EQ(AudioListener::volume(world), c.kept);
    EXPECT_EQ(audio.calls.back(), c.line);
  }
}

TEST_F(AudioTest, VolumeChangeReachesThePlayingVoice) {
  source.clip = &music;
  source.loop = true;
  source.volume = 0.5f;
  source.play();
  EXPECT_EQ(audio.sourceVolume(source.sourceId()), 0.5f);
  source.volume = 0.25f;
  run(FRAME);
  EXPECT_EQ(audio.sourceVolume(source.sourceId()), 0.25f);
  EXPECT_EQ(audio.calls.back(), "volume " + std::to_string(source.sourceId()) + " 0.25");
}

TEST_F(AudioTest, DestroyingTheObjectStopsItsSource) {
  source.clip = &music;
  source.loop = true;
  source.play();
  const auto id = source.sourceId();
  ASSERT_TRUE(audio.isPlaying(id));
  world.destroy(object);
  run(FRAME);
  EXPECT_FALSE(audio.isPlaying(id));
  EXPECT_EQ(audio.sourceCount(), 0u);
  EXPECT_TRUE(called("destroy " + std::to_string(id)));
}

// The app keeps one backend for every world it starts (a quit from the menu starts a fresh one):
// a world torn down as a whole leaves no voice behind.
TEST(AudioWorldsTest, WorldsOneAfterAnotherOnOneBackendLeaveNoVoiceBehind) {
  HeadlessAudio audio;
  AudioClip music{"Demo/Loop", {}, 2.0, 44100, 2};
  for (int run = 0; run < 3; ++run) {
    World world{{}, Services{.audio = &audio}};
    for (const char* name : {"Music", "Cheer"}) {
      AudioSource& s = world.createObject(name).addComponent<AudioSource>();
      s.clip = &music;
      s.loop = true;
      s.play();
    }
    world.frame(FRAME);
    EXPECT_EQ(audio.sourceCount(), 2u);
  }
  EXPECT_EQ(audio.sourceCount(), 0u);
}

TEST_F(AudioTest, HidingStopsAndShowingPlaysOnAwakeAgain) {
  GameObject& jingle = world.createObject("Jingle");
  jingle.setActive(false);
  auto& loop = jingle.addComponent<AudioSource>();
  loop.clip = &music;
  loop.loop = true;
  loop.playOnAwake = true;
  jingle.setActive(true);
  EXPECT_TRUE(loop.isPlaying());
  jingle.setActive(false);
  EXPECT_FALSE(loop.isPlaying());
  jingle.setActive(true);
  EXPECT_TRUE(loop.isPlaying());
}

TEST_F(AudioTest, MissingClipOrInactiveSourceWarnsOnce) {
  GameObject& hidden = world.createObject("Hidden");
  hidden.setActive(false);
  auto& asleep = hidden.addComponent<AudioSource>();
  asleep.clip = &click;

  struct Case {
    const char* what;
    std::function<void()> act;
    const char* fragment;
  };
  const Case cases[] = {
      {"play without clip", [&] { source.play(); }, "no clip"},
      {"one-shot without clip", [&] { source.playOneShot(nullptr); }, "no clip"},
      {"play while inactive", [&] { asleep.play(); }, "inactive"},
  };
  const size_t callsBefore = audio.calls.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    c.act();
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(c.fragment));
    EXPECT_TRUE(log.contains("Speaker") || log.contains("Hidden"));
  }
  EXPECT_EQ(audio.calls.size(), callsBefore);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, LayoutNamesItsFieldsAndOperations) {
  const TypeInfo& info = Registry::global().add<AudioSource>("AudioSource");
  std::set<std::string> names;
  for (const FieldInfo& f : info.fields) names.insert(f.name);
  EXPECT_EQ(names, (std::set<std::string>{"clip", "loop", "volume", "playOnAwake", "group"}));
  ASSERT_NE(info.operation("Play"), nullptr);
  ASSERT_NE(info.operation("Stop"), nullptr);
  source.clip = &music;
  source.loop = true;
  info.operation("Play")->call(source, {});
  EXPECT_TRUE(source.isPlaying());
  info.operation("Stop")->call(source, {});
  EXPECT_FALSE(source.isPlaying());
}

// ---- The ledger ---------------------------------------------------------------------------

// Every start and every stop of a sounding source by clip and object name, the one-shots and
// the pauses; a stop of a silent source, or a clip that ended by itself, writes nothing.
TEST_F(AudioTest, TheLedgerWritesEachStartAndStopByClipAndSourceName) {
  std::vector<std::string> printed;
  audio.ledger().setPrinter([&](std::string_view line) { printed.emplace_back(line); });
  audio.ledger().clear();
  source.clip = &music;
  source.loop = true;
  AudioSource& blip = world.createObject("Blip").addComponent<AudioSource>();
  blip.clip = &click;

  source.play();
  source.play();  // a restart is a start again
  blip.play();
  run(0.5f);    // the click ended by itself
  blip.stop();  // silent already: no line
  source.playOneShot(&click);
  audio.pauseAll(true);
  source.playOneShot(&click);  // dropped under the pause
  audio.pauseAll(false);
  source.stop();
  source.stop();
  source.play();
  world.destroy(object);  // a sounding source that goes is stopped
  run(FRAME);
  const std::vector<std::string> lines{"start Demo/Loop on Speaker",
                                       "start Demo/Loop on Speaker",
                                       "start Demo/Click on Blip",
                                       "once Demo/Click",
                                       "pause",
                                       "drop Demo/Click",
                                       "resume",
                                       "stop Demo/Loop on Speaker",
                                       "start Demo/Loop on Speaker",
                                       "stop Demo/Loop on Speaker"};
  EXPECT_EQ(audio.ledger().lines(), lines);
  EXPECT_EQ(printed, lines) << "the printer sees each line as it is written";
}

TEST_F(AudioTest, TheLedgerKeepsABoundedTailAndNothingWhenOff) {
  source.clip = &music;
  struct Case {
    size_t keep;
    int plays;
    size_t kept, forgotten;
  };
  for (const Case& c : {Case{0, 10, 0, 0}, Case{4, 3, 3, 0}, Case{4, 10, 4, 6}}) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << ", " << c.plays << " plays");
    audio.ledger().clear();
    audio.ledger().keep(c.keep);
    for (int i = 0; i < c.plays; ++i) source.play();
    EXPECT_EQ(audio.ledger().entries().size(), c.kept);
    EXPECT_EQ(audio.ledger().forgotten(), c.forgotten);
  }
  // The headless backend keeps a tail of its own unless told otherwise.
  EXPECT_EQ(HeadlessAudio().ledger().entries().size(), 0u);
  HeadlessAudio fresh;
  fresh.ledger().started(fresh.createSource(), "Demo/Loop");
  EXPECT_EQ(fresh.ledger().lines(), std::vector<std::string>{"start Demo/Loop on source 1"});
}

// A pause holds the sources where they are; the one-shots that sound end with it and those
// asked for under it are dropped, so none of them waits to burst out when it ends.
TEST_F(AudioTest, APauseHoldsSourcesButLetsNoOneShotWaitForItsEnd) {
  source.clip = &music;
  source.loop = true;
  source.play();
  source.playOneShot(&click);
  audio.pauseAll(true);
  EXPECT_EQ(audio.activeOneShots(), 0u);
  source.playOneShot(&click);
  EXPECT_EQ(audio.activeOneShots(), 0u);
  EXPECT_EQ(audio.sounding(), std::vector<std::string>{"Demo/Loop on Speaker"}) << "held, not stopped";
  audio.pauseAll(false);
  EXPECT_EQ(audio.activeOneShots(), 0u);
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Each group's level multiplies what its sources and one-shots send, a source taking a new
// level on its next update; an unknown group plays as effects.
TEST_F(AudioTest, AGroupsLevelScalesItsSourcesAndOneShotsOnly) {
  source.clip = &music;
  source.loop = true;
  source.volume = 0.8f;
  source.group = "music";
  source.play();
  GameObject& other = world.createObject("Effects");
  AudioSource& effects = other.addComponent<AudioSource>();
  struct Case {
    SoundGroup group;
    float level, musicHeard, effectsHeard, musicOneShot, voiceOneShot;
  };
  for (const Case& c : {Case{SoundGroup::Music, 0.5f, 0.4f, 1, 0.4f, 0.8f},
                        Case{SoundGroup::Voices, 0.25f, 0.4f, 1, 0.4f, 0.2f},
                        Case{SoundGroup::Effects, 0, 0.4f, 0, 0.4f, 0.2f}}) {
    SCOPED_TRACE(int(c.group));
    audio.setGroupLevel(c.group, c.level);
    run(FRAME);
    EXPECT_FLOAT_EQ(audio.sourceVolume(source.sourceId()), c.musicHeard);
    EXPECT_FLOAT_EQ(audio.sourceVolume(effects.sourceId()), c.effectsHeard * effects.volume);
    audio.calls.clear();
    source.playOneShot(&click);
    source.playOneShot(&click, SoundGroup::Voices);
    ASSERT_EQ(audio.calls.size(), 2u);
    EXPECT_EQ(audio.calls[0], "oneshot Demo/Click " + std::to_string(c.musicOneShot).substr(0, 3));
    EXPECT_EQ(audio.calls[1], "oneshot Demo/Click " + std::to_string(c.voiceOneShot).substr(0, 3));
  }
  EXPECT_EQ(soundGroupNamed("birds"), std::nullopt);
  EXPECT_EQ(soundGroupNamed(""), SoundGroup::Effects);
}

// Held, a source keeps its place and counts as playing; let go, it goes on from there; a play
// starts it again from the beginning.
TEST_F(AudioTest, AHeldSourceKeepsItsPlaceUntilLetGo) {
  source.clip = &music;
  source.loop = true;
  source.play();
  run(1);
  source.hold(true);
  run(3);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.isHeld());
  EXPECT_DOUBLE_EQ(audio.playedFor(source.sourceId()), 1.0);
  source.hold(false);
  run(0.5f);
  EXPECT_DOUBLE_EQ(audio.playedFor(source.sourceId()), 1.5);
  source.hold(true);
  source.play();
  EXPECT_FALSE(source.isHeld());
  EXPECT_DOUBLE_EQ(audio.playedFor(source.sourceId()), 0.0);
}

// The listener volume eased over a time, a frame at a time; setting it outright ends the ease.
TEST_F(AudioTest, TheListenerVolumeEasesInAndASettingEndsTheEase) {
  AudioListener::setVolume(world, 0);
  AudioListener::fadeTo(world, 1, 0.5f);
  EXPECT_EQ(AudioListener::volume(world), 0);
  struct Step {
    float after, volume;
  };
  for (const Step& s : {Step{0.25f, 0.5f}, Step{0.25f, 1}, Step{1, 1}}) {
    run(s.after);
    EXPECT_FLOAT_EQ(AudioListener::volume(world), s.volume);
  }
  AudioListener::setVolume(world, 0);
  AudioListener::fadeTo(world, 1, 1);
  run(0.25f);
  AudioListener::setVolume(world, 0);
  run(1);
  EXPECT_EQ(AudioListener::volume(world), 0) << "the ease ended";
}

}  // namespace
}  // namespace engine
