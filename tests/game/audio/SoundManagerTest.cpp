// The sound manager on a headless world: which sources start and stop, which clips fire.

#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioComponents.h"

using namespace engine;
using game::SoundManager;

namespace {

// One step of a 60 Hz clock, in seconds. The voice test below also measures its tolerance in these
// steps.
constexpr float FRAME = 1.0f / 60.0f;

// A headless world with one fully equipped manager: a source of its own for one-shots and voices,
// and eleven child objects with a looping source each. The tests ask the manager for sounds and
// then read the backend's journal of calls, so most checks are comparisons of text lines.
struct SoundManagerTest : ::testing::Test {
  // Declared first, so it is constructed before the world and destroyed after it.
  LogCapture log;
  World world;
  // A cast to a reference throws when the world has some other backend, so the fixture fails at
  // once instead of testing against the wrong one. It must be declared after world, which it
  // reads.
  HeadlessAudio& audio = dynamic_cast<HeadlessAudio&>(world.audio());
  AudioClip loopClip{"Game/Loop", {}, 2.0, 22050, 1};
  // The manager is given pointers into this map. A std::map keeps its elements in place when
  // others are inserted, so those pointers stay valid.
  std::map<std::string, AudioClip> clips;
  GameObject* managerObject = nullptr;
  SoundManager* manager = nullptr;

  SoundManagerTest() {
    registerEngineComponents();
    game::registerAudioComponents();
    // A name used with clips[...] has to be in this list: the index operator would otherwise
    // insert a default clip without complaint, and the journal would show the wrong path.
    for (const char* name :
         {"Click", "BlackHead", "StripDrop", "StripRemove", "Stone", "StepDone", "GateWrong", "Finale",
          "Nice", "Awesome", "Great", "WellDone", "YouMadeIt", "Wow"})
      clips.emplace(name, AudioClip{std::string("Game/") + name, {}, 1.0, 22050, 1});
    managerObject = &world.createObject("SoundManager");
    managerObject->addComponent<AudioSource>();  // the manager's own source, for the one-shots
    manager = &managerObject->addComponent<SoundManager>();
    manager->buttonClick = &clips["Click"];
    manager->noseStrip = &clips["BlackHead"];
    manager->stripDrop = &clips["StripDrop"];
    manager->stripRemove = &clips["StripRemove"];
    manager->stoneSound = &clips["Stone"];
    manager->stepDone = &clips["StepDone"];
    manager->gateWrong = &clips["GateWrong"];
    manager->finaleTune = &clips["Finale"];
    manager->niceVoice = &clips["Nice"];
    manager->awesomeVoice = &clips["Awesome"];
    manager->greatVoice = &clips["Great"];
    manager->wellDoneVoice = &clips["WellDone"];
    manager->youMadeItVoice = &clips["YouMadeIt"];
    manager->endScreenWow = &clips["Wow"];
    // The list holds the addresses of the fields, not their values, so that the loop can assign a
    // new source to each one.
    for (AudioSource** field :
         {&manager->lipBamSound, &manager->wrinkleCream, &manager->iceRashSound, &manager->tweezerSound,
          &manager->pimpleSuckerSound, &manager->maskSound, &manager->razorSoundStart,
          &manager->razorSoundOnHair, &manager->waxSound, &manager->towelSound, &manager->oilSound}) {
      // Made a child of the manager's object, as the manager expects of its tool sources. Each
      // tool gets its own source and therefore its own number in the journal, although they share
      // one clip.
      AudioSource& s = world.createObject("tool", managerObject).addComponent<AudioSource>();
      s.clip = &loopClip;
      s.loop = true;
      *field = &s;
    }
  }

  // Counts whole lines that are equal to the given one, from the start of the journal; a test that
  // repeats an action has to subtract an earlier count.
  int count(const std::string& line) const {
    return int(std::count(audio.calls.begin(), audio.calls.end(), line));
  }
  static std::string id(const AudioSource* s) { return std::to_string(s->sourceId()); }
  // The backend's calls since `from` that start with `prefix`.
  std::vector<std::string> callsFrom(size_t from, const std::string& prefix) const {
    std::vector<std::string> out;
    // An empty prefix matches every line, so callsFrom(from, "") returns all calls since from. The
    // tests use that to show that nothing at all reached the backend.
    for (size_t i = from; i < audio.calls.size(); ++i)
      if (audio.calls[i].rfind(prefix, 0) == 0) out.push_back(audio.calls[i]);
    return out;
  }
};

TEST_F(SoundManagerTest, SecondCopyDestroysItsOwnObjectAndTheFirstStaysRegistered) {
  // The registration is in place before any frame has run, and it is the first manager that holds
  // it.
  EXPECT_EQ(world.service<SoundManager>(), manager);
  EXPECT_TRUE(world.survivesSceneLoads(*managerObject));

  GameObject& copy = world.createObject("SoundManagerCopy");
  copy.addComponent<AudioSource>();
  copy.addComponent<SoundManager>();
  // The copy is looked for after a frame, by which time its whole object must be gone and not
  // merely the component.
  world.frame(FRAME);

  EXPECT_EQ(world.findByName("SoundManagerCopy"), nullptr);
  EXPECT_EQ(world.findByName("SoundManager"), managerObject);
  EXPECT_EQ(world.service<SoundManager>(), manager);
}

// The check of the fields takes place when the manager wakes. The test therefore builds the second
// one asleep, fills in two wrong sources, removes the first manager and only then wakes the new
// one.
TEST_F(SoundManagerTest, SourceOutsideTheManagersTreeIsReportedOnCreation) {
  GameObject& other = world.createObject("Screen");
  AudioSource& outside = other.addComponent<AudioSource>();
  GameObject& next = world.createObject("NextManager");
  // An active object would wake the component as it is added, before the fields below are set, and
  // there would be nothing to report.
  next.setActive(false);  // fields first, then awake, as a layout builds it
  auto& m = next.addComponent<SoundManager>();
  m.lipBamSound = manager->lipBamSound;  // under another manager's tree: still outside this one
  m.oilSound = &outside;
  // Only the first manager goes: its tree, and the source the new one points at, stay alive.
  world.destroy(*manager);
  world.frame(FRAME);
  next.setActive(true);
  EXPECT_EQ(world.service<SoundManager>(), &m);
  EXPECT_TRUE(log.contains("SoundManager: oilSound is outside the manager's object"));
  EXPECT_TRUE(log.contains("SoundManager: lipBamSound is outside the manager's object"));
  // Exactly two: the tool fields that were left unset cause no warning at this point.
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

// Driven through the registered operations, as an event list would call them.
TEST_F(SoundManagerTest, ToolSoundStartsOnceNeverRestartsAndStopsOnFalse) {
  // The operation names equal the field names. The manager finds a sound by this text, so renaming
  // one means changing the callers' strings too.
  const std::vector<std::pair<std::string, AudioSource*>> table{
      {"lipBamSound", manager->lipBamSound},
      {"wrinkleCream", manager->wrinkleCream},
      {"iceRashSound", manager->iceRashSound},
      {"tweezerSound", manager->tweezerSound},
      {"pimpleSuckerSound", manager->pimpleSuckerSound},
      {"maskSound", manager->maskSound},
      {"razorSoundStart", manager->razorSoundStart},
      {"razorSoundOnHair", manager->razorSoundOnHair},
      {"waxSound", manager->waxSound},
      {"towelSound", manager->towelSound},
      {"oilSound", manager->oilSound},
  };
  for (const auto& [op, source] : table) {
    SCOPED_TRACE(op);
    // The journal line for a started loop; for a source numbered 7 it reads "play 7 Game/Loop
    // loop".
    const std::string play = "play " + id(source) + " Game/Loop loop";
    const int before = count(play);
    ASSERT_TRUE(manager->call("Play", op));
    // The frame lets the sound run on, so the second request meets one that is already playing and
    // not one started in the same instant.
    world.frame(FRAME);
    ASSERT_TRUE(manager->call("Play", op));
    EXPECT_TRUE(source->isPlaying());
    // Two requests, one new line. A restart would make the loop jump back to its beginning each
    // time the event fires.
    EXPECT_EQ(count(play) - before, 1) << "a running sound must not restart";
    ASSERT_TRUE(manager->call("Stop", op));
    EXPECT_FALSE(source->isPlaying());
  }

  // The shared source: the leg cream's false stops the wrinkle cream too.
  manager->play("wrinkleCream", true);
  manager->play("wrinkleCream", false);
  EXPECT_FALSE(manager->wrinkleCream->isPlaying());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The razor's start hum is among them: left out, a hum that outlived its drag went on over every
// screen after.
TEST_F(SoundManagerTest, StopSoundIfPlayingStopsTheSixLongSoundsOnlyWhenOneOfThemPlays) {
  // The journal must show the stops in this order. All six are written even when a single one of
  // the sounds was playing.
  const std::vector<std::string> sixInOrder{
      "stop " + id(manager->iceRashSound),     "stop " + id(manager->waxSound),
      "stop " + id(manager->razorSoundOnHair), "stop " + id(manager->razorSoundStart),
      "stop " + id(manager->towelSound),       "stop " + id(manager->oilSound)};
  // stopsSix is the expected decision: either the whole group is stopped or no source is touched.
  struct Case {
    const char* name;
    std::vector<AudioSource*> playing;
    bool stopsSix;
  };
  // The oil case matters for the search: it is last in the order, so a check that gave up earlier
  // would miss it. The cases with other tools alone prove that those do not set off the stop.
  const std::vector<Case> cases{
      {"nothing plays", {}, false},
      {"only the lip balm", {manager->lipBamSound}, false},
      {"the other tools", {manager->lipBamSound, manager->maskSound, manager->tweezerSound}, false},
      {"the oil, last in the order", {manager->oilSound, manager->lipBamSound}, true},
      {"the razor on hair", {manager->razorSoundOnHair}, true},
      {"the razor's start hum", {manager->razorSoundStart, manager->maskSound}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (AudioSource* s : c.playing) s->play();
    // Taken after the sounds have been started, so only what the manager itself does is compared.
    const size_t from = audio.calls.size();
    manager->stopSoundIfPlaying();
    EXPECT_EQ(callsFrom(from, "stop "), c.stopsSix ? sixInOrder : std::vector<std::string>{});
    EXPECT_EQ(manager->razorSoundStart->isPlaying(), false);
    // Each of the three must be as the case left it: playing if the case started it, silent if
    // not.
    for (AudioSource* s : {manager->lipBamSound, manager->maskSound, manager->tweezerSound})
      EXPECT_EQ(s->isPlaying(), std::find(c.playing.begin(), c.playing.end(), s) != c.playing.end())
          << "the other tools' sounds are left alone";
    // Silences what is left, so the next case starts from quiet. These stops land in the journal
    // before the next case notes its position.
    for (AudioSource* s : c.playing) s->stop();
  }
}

TEST_F(SoundManagerTest, AnUnknownNameIsOneErrorAndPlaysNothing) {
  // With the empty prefix below, any call to the backend counts, be it a play, a stop or a
  // one-shot.
  const size_t from = audio.calls.size();
  manager->play("lipBam");  // a near miss of "lipBamSound"
  EXPECT_TRUE(callsFrom(from, "").empty());
  EXPECT_TRUE(log.contains("SoundManager: no sound named \"lipBam\""));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(SoundManagerTest, UnsetToolSourceIsReportedNotACrash) {
  manager->oilSound = nullptr;
  // A missing source leads to a log line naming the field, and the call returns normally.
  manager->play("oilSound", true);
  EXPECT_TRUE(log.contains("SoundManager: oilSound is not set"));
  // The towel belongs to the group of six and the oil is still unset, so the group stop has to get
  // past an empty field and yet silence the towel.
  manager->towelSound->play();
  manager->stopSoundIfPlaying();  // the four that are set still stop
  EXPECT_FALSE(manager->towelSound->isPlaying());
}

// Effects go out as one-shots on the manager's own source, so they neither cut each other off nor
// wait, unlike the voices further down.
TEST_F(SoundManagerTest, OneShotsOverlapOnTheManagersOwnSourceAndAnUnsetClipIsSilent) {
  const std::vector<std::pair<std::string, std::string>> table{
      {"buttonClick", "Game/Click"},       {"noseStrip", "Game/BlackHead"}, {"stripDrop", "Game/StripDrop"},
      {"stripRemove", "Game/StripRemove"}, {"stoneSound", "Game/Stone"},    {"stepDone", "Game/StepDone"},
      {"gateWrong", "Game/GateWrong"},     {"finaleTune", "Game/Finale"},
  };
  for (const auto& [op, path] : table) {
    SCOPED_TRACE(op);
    const size_t from = audio.calls.size();
    ASSERT_TRUE(manager->call("Play", op));
    // Comparing everything since the request shows that one one-shot is the only call made: no
    // play and no stop goes with it.
    EXPECT_EQ(callsFrom(from, ""), std::vector<std::string>{"oneshot " + path + " 1"});
  }

  manager->play("buttonClick");
  manager->play("buttonClick");
  // No frame has run since the first effect, so all are still sounding: 8 from the table and 2
  // clicks make 10.
  EXPECT_EQ(audio.activeOneShots(), table.size() + 2) << "quick clicks overlap";

  // An unset clip is passed over without a word, where an unset tool source is reported. The empty
  // log covers the effects above as well.
  manager->buttonClick = nullptr;
  const size_t from = audio.calls.size();
  manager->play("buttonClick");
  EXPECT_TRUE(callsFrom(from, "").empty());
  EXPECT_TRUE(log.lines().empty());
}

// A second generator with the same seed predicts each cheer, so the order is compared exactly and
// the even spread is checked on top. With one voice unset, its draw is still used up and simply
// gives no sound.
TEST_F(SoundManagerTest, CheerVoiceFollowsTheSeededDrawsEvenlyAndAnUnsetVoiceIsASilentCheer) {
  constexpr int CALLS = 4000;
  // The draws run from 1 to 4, as the upper bound of range(1, 5) is exclusive; at() would throw
  // for a number outside this table.
  const std::map<int, std::string> byDraw{
      {1, "Game/Nice"}, {2, "Game/Awesome"}, {3, "Game/Great"}, {4, "Game/WellDone"}};
  for (bool greatSet : {true, false}) {
    SCOPED_TRACE(greatSet ? "all four voices" : "great voice unset");
    manager->greatVoice = greatSet ? &clips["Great"] : nullptr;
    // Seeded again for each round, so both rounds see the same draws and differ only in the
    // missing voice.
    world.random().seed(20240611);
    Random replay(20240611);  // the same draws, one per cheer
    std::vector<std::string> expected;
    std::map<std::string, int> heard;
    const size_t from = audio.calls.size();
    for (int i = 0; i < CALLS; ++i) {
      manager->play(SoundManager::CHEER);
      const std::string& path = byDraw.at(replay.range(1, 5));
      // The draw is taken before this test, so the replay stays in step with the manager even when
      // the cheer is silent.
      if (greatSet || path != "Game/Great") expected.push_back("oneshot " + path + " 1");
      // The clips last 1 s and 1.2 s pass, so the voice and the gap after it are over. With
      // shorter steps the cheers would queue up and some would be dropped.
      world.frame(1.2f);  // each voice ends before the next is asked for
    }
    const std::vector<std::string> played = callsFrom(from, "");
    ASSERT_EQ(played, expected);
    // Cuts the path out of the line: "oneshot " has 8 characters and the closing " 1" has 2. From
    // "oneshot Game/Nice 1", 19 long, it takes 9 characters starting at 8, "Game/Nice".
    for (const std::string& line : played) ++heard[line.substr(8, line.size() - 10)];
    EXPECT_EQ(heard.size(), greatSet ? 4u : 3u);
    // Each voice should come about 1000 times in 4000, with 200 allowed either way.
    for (const auto& [path, n] : heard) EXPECT_NEAR(n, CALLS / 4, CALLS / 20) << path;
    // The cheers that made no sound: none with four voices set, about 1000 with one unset.
    EXPECT_NEAR(CALLS - int(played.size()), greatSet ? 0 : CALLS / 4, CALLS / 20);
  }
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
}

// Voices sound one at a time: one asked for while another sounds waits for its end (and a short
// gap); a cheer that nobody earned keeps four seconds clear of every other voice, and one held
// back draws from the random numbers all the same.
TEST_F(SoundManagerTest, VoicesNeverOverlapAndTheUnaskedCheerKeepsClearOfThem) {
  struct Ask {
    // The asks of a case must be in ascending order of time, as the loop below walks through them
    // once.
    double at;  // seconds of game time from the case's start
    const char* name;
    // False stands for the cheer held back: it makes no sound but uses up a draw, so the earned
    // cheer after it gets the second voice, "Awesome".
    bool on = true;
  };
  struct Case {
    const char* name;
    std::vector<Ask> asks;
    // The times follow from a 1 s voice and a 0.15 s gap: the second starts at 1.15, the third at
    // 2.3, the fourth at 3.45. One sounding and three waiting is the limit, so a fifth ask is
    // lost. For the unasked cheer the distance counts from a voice's end: after one that ended at
    // 1 s, 4.9 is 3.9 s later and too soon, 5.05 is 4.05 s later and allowed.
    std::vector<std::pair<double, std::string>> heard;  // start (game time), clip
  };
  // Every voice lasts 1 s here; the cheers draw from seed 32: great, then awesome.
  const std::vector<Case> cases{
      {"three at once follow each other",
       {{0, "youMadeItVoice"}, {0, "endScreenWow"}, {0, SoundManager::CHEER}},
       {{0, "Game/YouMadeIt"}, {1.15, "Game/Wow"}, {2.3, "Game/Great"}}},
      {"a fifth waiting voice is dropped",
       {{0, "niceVoice"}, {0, "niceVoice"}, {0, "awesomeVoice"}, {0, "greatVoice"}, {0, "wellDoneVoice"}},
       {{0, "Game/Nice"}, {1.15, "Game/Nice"}, {2.3, "Game/Awesome"}, {3.45, "Game/Great"}}},
      {"the unasked cheer when all is quiet", {{0, SoundManager::IDLE_CHEER}}, {{0, "Game/Great"}}},
      {"the unasked cheer within 4 s of a voice's end is left out",
       {{0, "niceVoice"}, {4.9, SoundManager::IDLE_CHEER}},
       {{0, "Game/Nice"}}},
      {"the unasked cheer 4 s after a voice's end sounds",
       {{0, "niceVoice"}, {5.05, SoundManager::IDLE_CHEER}},
       {{0, "Game/Nice"}, {5.05, "Game/Great"}}},
      {"the unasked cheer never jumps the queue",
       {{0, "niceVoice"}, {0, "awesomeVoice"}, {0.5, SoundManager::IDLE_CHEER}},
       {{0, "Game/Nice"}, {1.15, "Game/Awesome"}}},
      {"an unasked cheer held back still draws: the earned one after it is the second draw",
       {{0, SoundManager::IDLE_CHEER, false}, {0, SoundManager::CHEER}},
       {{0, "Game/Awesome"}}},
      {"an earned cheer waits for an unasked one",
       {{0, SoundManager::IDLE_CHEER}, {0.2, SoundManager::CHEER}},
       {{0, "Game/Great"}, {1.15, "Game/Awesome"}}},
  };
  // Confirms what seed 32 yields before the cases rely on it. If the generator changes, the test
  // stops here instead of failing in the cases with the wrong voice.
  Random draws(32);
  ASSERT_EQ(draws.range(1, 5), 3) << "great first";
  ASSERT_EQ(draws.range(1, 5), 2) << "awesome second";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture caseLog;
    // Each case has its own world, so waiting voices, the quiet time since the last voice and the
    // random numbers do not carry over. The clips still come from the fixture.
    World w;
    registerEngineComponents();
    game::registerAudioComponents();
    auto& a = dynamic_cast<HeadlessAudio&>(w.audio());
    GameObject& o = w.createObject("SoundManager");
    o.addComponent<AudioSource>();
    SoundManager& m = o.addComponent<SoundManager>();
    m.niceVoice = &clips["Nice"];
    m.awesomeVoice = &clips["Awesome"];
    m.greatVoice = &clips["Great"];
    m.wellDoneVoice = &clips["WellDone"];
    m.youMadeItVoice = &clips["YouMadeIt"];
    m.endScreenWow = &clips["Wow"];
    w.random().seed(32);
    w.frame(FRAME);
    // Times are measured from here, since the world has already run one frame.
    const double t0 = w.time();
    std::vector<std::pair<double, std::string>> heard;
    // next walks through the asks and seen through the journal, so each entry is handled once.
    size_t next = 0, seen = 0;
    // The latest start expected in any case is 5.05 s, so 8 s leaves time for a voice too many to
    // be noticed.
    while (w.time() - t0 < 8) {
      // Asks that fall due together go out in the same pass, in their order. The small margin
      // keeps a rounding error in the summed clock from delaying an ask by a frame.
      for (; next < c.asks.size() && c.asks[next].at <= w.time() - t0 + 1e-6; ++next)
        m.play(c.asks[next].name, c.asks[next].on);
      // Read before the next frame runs, so a voice that starts at once gets the time of its ask,
      // and one started from the queue during a frame gets the time at the end of that frame.
      for (; seen < a.calls.size(); ++seen)
        if (a.calls[seen].rfind("oneshot ", 0) == 0)
          heard.emplace_back(w.time() - t0, a.calls[seen].substr(8, a.calls[seen].size() - 10));
      w.frame(FRAME);
    }
    // The loop below indexes both lists by the same number, so unequal sizes must end the case
    // here.
    ASSERT_EQ(heard.size(), c.heard.size());
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].second, c.heard[i].second) << "voice " << i;
      // Starts can only fall on frames, so one and a half frames, 0.025 s, are allowed either way.
      EXPECT_NEAR(heard[i].first, c.heard[i].first, 1.5 * FRAME) << "voice " << i;
    }
    // Compares the measured starts with each other and not with the table: less than 1 s between
    // two of them would mean that two voices sounded together.
    for (size_t i = 1; i < heard.size(); ++i)
      EXPECT_GE(heard[i].first, heard[i - 1].first + 1.0) << "voice " << i << " overlaps the one before";
  }
}

}  // namespace
