// SDL_mixer behind engine::AudioBackend, on SDL's dummy audio driver (it consumes sound in real
// time, so a clip that does not loop really ends).

#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine::platform {
namespace {

const std::filesystem::path SOUNDS = std::filesystem::path(SPA_SOURCE_DIR) / "assets/sounds/Demo";

AudioClip clip(const char* name) {
  AudioClip c = *readWavInfo(SOUNDS / (std::string(name) + ".wav"));
  c.path = std::string("Demo/") + name;
  c.file = SOUNDS / (std::string(name) + ".wav");
  return c;
}

// Waits (really) until the condition holds, at most `seconds`.
bool within(double seconds, const std::function<bool()>& condition) {
  const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
  while (!condition()) {
    if (SDL_GetTicks64() > end) return false;
    SDL_Delay(5);
  }
  return true;
}

class SdlAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  std::unique_ptr<SdlAudio> open(int reserved = 2, int oneShots = 2) {
    auto audio = SdlAudio::open(reserved, oneShots);
    EXPECT_TRUE(audio);
    return audio;
  }

  // Click is 80 ms, Cheer over a second.
  AudioClip click = clip("Click");
  AudioClip cheer = clip("Cheer");
};

TEST_F(SdlAudioTest, LoopingSourcePlaysUntilStoppedWhileAPlainOneEnds) {
  auto audio = open();
  const auto looping = audio->createSource(), once = audio->createSource();
  audio->play(looping, click, true, 1);
  audio->play(once, click, false, 1);
  EXPECT_TRUE(audio->isPlaying(looping));
  EXPECT_TRUE(audio->isPlaying(once));
  EXPECT_NE(audio->channelOf(looping), audio->channelOf(once));

  ASSERT_TRUE(within(10, [&] { return !audio->isPlaying(once); })) << "an 80 ms clip should end";
  SDL_Delay(200);  // a few more cycles of the loop
  EXPECT_TRUE(audio->isPlaying(looping));

  audio->stop(looping);
  EXPECT_FALSE(audio->isPlaying(looping));
  // A source that is gone sounds no more and is not playing.
  audio->play(looping, cheer, true, 1);
  const int channel = audio->channelOf(looping);
  audio->destroySource(looping);
  EXPECT_FALSE(audio->isPlaying(looping));
  EXPECT_FALSE(Mix_Playing(channel));
}

// A tune decoded ahead on the worker: played before it lands it counts as playing at once and
// sounds from the frame it lands on; stopped before that, it never sounds; one played after it
// landed, or never asked ahead, sounds at once.
TEST_F(SdlAudioTest, ClipsDecodedAheadSoundOnceTheyLandAndAStopBeforeHolds) {
  const std::filesystem::path music = std::filesystem::path(SPA_SOURCE_DIR) / "assets/sounds/Music";
  AudioClip tune = *readOggInfo(music / "SpaTune.ogg");
  tune.path = "Music/SpaTune";
  tune.file = music / "SpaTune.ogg";
  AudioClip calm = *readOggInfo(music / "SpaTuneCalm.ogg");
  calm.path = "Music/SpaTuneCalm";
  calm.file = music / "SpaTuneCalm.ogg";
  auto audio = open(4, 2);
  audio->decodeAhead({tune, calm});
  const auto first = audio->createSource(), second = audio->createSource(), plain = audio->createSource();
  audio->play(first, tune, true, 0.5f);
  audio->play(second, calm, true, 0.5f);
  audio->play(plain, cheer, false, 1);
  EXPECT_TRUE(audio->isPlaying(first));
  EXPECT_TRUE(audio->isPlaying(plain));
  EXPECT_GE(audio->channelOf(plain), 0);
  audio->stop(second);
  EXPECT_FALSE(audio->isPlaying(second));
  ASSERT_TRUE(within(30, [&] {
    audio->advance(0.016);
    return audio->channelOf(first) >= 0;
  })) << "the tune should sound once decoded";
  EXPECT_TRUE(Mix_Playing(audio->channelOf(first)));
  EXPECT_EQ(Mix_Volume(audio->channelOf(first), -1), MIX_MAX_VOLUME / 2);
  SDL_Delay(100);
  audio->advance(0.016);
  EXPECT_FALSE(audio->isPlaying(second)) << "stopped before it landed";
  audio->play(second, calm, true, 1);
  ASSERT_TRUE(within(30, [&] {
    audio->advance(0.016);
    return audio->channelOf(second) >= 0;
  }));
  EXPECT_TRUE(audio->isPlaying(second));
}

TEST_F(SdlAudioTest, OneShotsOverlapOnTheirOwnChannelsAndTheSurplusIsDropped) {
  auto audio = open(2, 2);
  audio->playOneShot(cheer, 1);
  audio->playOneShot(cheer, 0.5f);
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_EQ(audio->droppedOneShots(), 0);
  // Both one-shot channels are busy: the third is dropped, the reserved channels stay free.
  audio->playOneShot(cheer, 1);
  EXPECT_EQ(audio->droppedOneShots(), 1);
  EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 0);

  // A source still gets its reserved channel, and at its own volume.
  const auto source = audio->createSource();
  audio->play(source, cheer, false, 0.5f);
  EXPECT_TRUE(audio->isPlaying(source));
  const int channel = audio->channelOf(source);
  EXPECT_LT(channel, audio->reservedChannels());
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  audio->setSourceVolume(source, 2);  // clamped
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, MoreSoundingSourcesThanReservedChannelsAllPlay) {
  auto audio = open(2, 2);
  std::vector<AudioBackend::SourceId> sources;
  for (int i = 0; i < 5; ++i) {
    sources.push_back(audio->createSource());
    audio->play(sources.back(), click, true, 1);
  }
  std::set<int> channels;
  for (auto s : sources) {
    EXPECT_TRUE(audio->isPlaying(s));
    channels.insert(audio->channelOf(s));
  }
  EXPECT_EQ(channels.size(), 5u);
  EXPECT_GE(audio->reservedChannels(), 5);
  // One-shots still have their channels after the reservation grew.
  audio->playOneShot(click, 1);
  EXPECT_EQ(audio->droppedOneShots(), 0);
}

TEST_F(SdlAudioTest, ListenerVolumeIsTheMasterVolume) {
  auto audio = open();
  audio->setMasterVolume(0);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  EXPECT_EQ(audio->masterVolume(), 0.0f);
  audio->setMasterVolume(0.5f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(audio->masterVolume(), 0.5f);
  audio->setMasterVolume(-1);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
}

// Sources keep their place through a pause; a one-shot belongs to its moment: the one sounding
// fades out, one asked for is dropped, so that nothing fired under an advert bursts out at its end.
TEST_F(SdlAudioTest, PausingHoldsTheSourcesAndLetsNoOneShotWaitForTheEnd) {
  auto audio = open();
  audio->ledger().keep(16);
  const auto source = audio->createSource(), later = audio->createSource();
  audio->play(source, click, false, 1);
  audio->playOneShot(cheer, 1);
  audio->pauseAll(true);
  SDL_Delay(250);  // longer than the click, and than the cheer's fade
  EXPECT_TRUE(audio->isPlaying(source));
  EXPECT_TRUE(Mix_Paused(audio->channelOf(source)));
  EXPECT_EQ(Mix_Playing(-1), 1) << "the cheer faded out";
  // Asked for while paused: the one-shot is dropped, the source waits for the resume unstarted.
  audio->playOneShot(click, 1);
  audio->play(later, click, true, 1);
  EXPECT_TRUE(audio->isPlaying(later));
  EXPECT_EQ(audio->channelOf(later), -1);
  audio->advance(0.016);
  EXPECT_EQ(audio->channelOf(later), -1) << "nothing starts under the pause";
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->pauseAll(false);
  audio->advance(0.016);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_GE(audio->channelOf(later), 0);
  EXPECT_TRUE(within(10, [&] { return !audio->isPlaying(source); }));
  const std::vector<std::string> lines{
      "start Demo/Click on source 1", "once Demo/Cheer", "pause", "drop Demo/Click",
      "start Demo/Click on source 2", "resume"};
  EXPECT_EQ(audio->ledger().lines(), lines);
}

// A held source's channel stays paused where it was, through the app's pause and its end, and
// goes on when let go; a play of it lets go and starts again.
TEST_F(SdlAudioTest, AHeldSourceStaysPausedThroughTheAppsPauseUntilLetGo) {
  auto audio = open();
  const auto tune = audio->createSource(), other = audio->createSource();
  audio->play(tune, cheer, true, 1);
  audio->play(other, cheer, true, 1);
  audio->holdSource(tune, true);
  const int channel = audio->channelOf(tune);
  ASSERT_GE(channel, 0);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool tunePaused, otherPaused;
  };
  for (const Step& s :
       {Step{"held", [] {}, true, false}, Step{"the app's pause", [&] { audio->pauseAll(true); }, true, true},
        Step{"its end", [&] { audio->pauseAll(false); }, true, false},
        Step{"let go", [&] { audio->holdSource(tune, false); }, false, false},
        Step{"held, then played",
             [&] {
               audio->holdSource(tune, true);
               audio->play(tune, cheer, true, 1);
             },
             false, false}}) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_TRUE(audio->isPlaying(tune));
    EXPECT_EQ(audio->isHeld(tune), s.tunePaused);
    EXPECT_EQ(Mix_Paused(channel) != 0, s.tunePaused);
    EXPECT_EQ(Mix_Paused(audio->channelOf(other)) != 0, s.otherPaused);
  }
}

TEST_F(SdlAudioTest, AClipThatCannotBeDecodedWarnsOnceAndPlaysNothing) {
  auto audio = open();
  AudioClip broken{"Demo/Missing", SOUNDS / "Missing.wav", 1.0, 44100, 1};
  LogCapture log;
  const auto source = audio->createSource();
  audio->play(source, broken, true, 1);
  audio->playOneShot(broken, 1);
  EXPECT_FALSE(audio->isPlaying(source));
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("Demo/Missing"));
}

TEST_F(SdlAudioTest, WithoutASoundDeviceItFallsBackToTheDummyDriverWithOneWarning) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  LogCapture log;
  auto audio = SdlAudio::open();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->driver(), "dummy");
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  const auto source = audio->createSource();
  audio->play(source, click, true, 1);
  EXPECT_TRUE(audio->isPlaying(source));
}

// In a fresh process (SDL works out the processor's features once per process): the device
// opened at 48 kHz, as many real ones are, so a 44.1 kHz sound is converted through floats;
// then six threads load one, all starting at once, while the main thread closes and opens the
// device. A load may find the device closed; it must never fail for any other reason. Exits
// with the number of loads that did.
int loadWhileTheDeviceOpensAndCloses() {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0) return 100;
  const std::filesystem::path cheer = SOUNDS / "Cheer.wav";
  constexpr int FREQUENCY = 48000, LOADERS = 6;
  auto audio = SdlAudio::open(2, 2, FREQUENCY);
  if (!audio) return 100;
  std::atomic<int> failed{0}, ready{0};
  std::vector<Mix_Chunk*> chunks[LOADERS];
  std::vector<std::thread> loaders;
  for (auto& kept : chunks)
    loaders.emplace_back([&] {
      ++ready;
      while (ready < LOADERS) std::this_thread::yield();
      for (int i = 0; i < 3; ++i) {
        if (Mix_Chunk* c = SdlAudio::decode(cheer))
          kept.push_back(c);
        else if (const std::string why = Mix_GetError(); why != "Audio device hasn't been opened") {
          std::fprintf(stderr, "a load failed: %s\n", why.c_str());
          ++failed;
        }
      }
    });
  while (ready < LOADERS) std::this_thread::yield();
  for (int round = 0; round < 3; ++round) {
    audio.reset();
    audio = SdlAudio::open(2, 2, FREQUENCY);
  }
  for (std::thread& t : loaders) t.join();
  // Freed with the device open and no loader left: the mixer walks its channels to free one.
  for (auto& kept : chunks)
    for (Mix_Chunk* c : kept) Mix_FreeChunk(c);
  audio.reset();
  SDL_Quit();
  return failed;
}

TEST(SdlAudioThreadsTest, SoundsLoadOnSeveralThreadsWhileTheDeviceOpensAndCloses) {
  // Unsettled, about one process in four lost a load to "No conversion from source format to
  // float available"; 24 processes all clean leave that a chance of about 1 in 1,000.
  int faulty = 0;
  for (int run = 0; run < 24; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(loadWhileTheDeviceOpensAndCloses());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "run " << run;
    ASSERT_NE(WEXITSTATUS(status), 100) << "no sound device in run " << run;
    if (WEXITSTATUS(status) != 0) ++faulty;
  }
  EXPECT_EQ(faulty, 0) << "processes that lost a load for a reason other than a closed device";
}

}  // namespace
}  // namespace engine::platform
