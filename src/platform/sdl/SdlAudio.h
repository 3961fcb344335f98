#pragma once
// Sound through SDL2_mixer.
//
// Channels are split in two: the first `reserved` ones belong to sources (a source takes a
// reserved channel when it plays and keeps it until another source needs a free one), the rest
// play one-shots and a one-shot is dropped when all of them are busy. The listener volume is
// the mixer's master volume. Everything here runs on the main thread; nothing is hooked into
// the mixer's audio thread, so game state is never touched from there.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"

struct Mix_Chunk;

namespace engine::platform {

class SdlAudio : public AudioBackend {
 public:
  static constexpr int DEFAULT_RESERVED = 8;
  static constexpr int DEFAULT_ONE_SHOT_CHANNELS = 16;
  // Every sound the game ships is 22.05 kHz mono: a device at that rate with one channel plays
  // them as made, and a clip decoded whole for the mixer (a tune of two minutes and more) takes
  // a quarter of what 44.1 kHz stereo takes (12 MB for the two tunes instead of 48). A device
  // may give another rate; the mixer then converts to it.
  static constexpr int DEFAULT_FREQUENCY = 22050;
  static constexpr int DEVICE_CHANNELS = 1;

  // Opens the sound device (initialising SDL's audio part if needed). Without a device it
  // retries once on SDL's dummy driver with one warning, so the game plays on silently.
  // Null only if even that fails.
  static std::unique_ptr<SdlAudio> open(int reserved = DEFAULT_RESERVED,
                                        int oneShotChannels = DEFAULT_ONE_SHOT_CHANNELS,
                                        int frequency = DEFAULT_FREQUENCY);
  // SDL works out the processor's features on first use and fills them in bit by bit, so a
  // thread asking while another is at it sees none; its audio conversion then finds no
  // converter and a sound that needs one fails to load ("No conversion from source format to
  // float available"). Called on the main thread before any other thread starts (SDL's audio
  // thread included), it settles them for the rest of the run. open() calls it too.
  static void settleProcessorFeatures();
  // Decodes a sound file into the open device's format; null with SDL's error if it cannot
  // (also when no device is open). Safe on any thread, also while a device opens or closes.
  static Mix_Chunk* decode(const std::filesystem::path& file);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  SourceId createSource() override;
  void destroySource(SourceId id) override;
  void play(SourceId id, const AudioClip& clip, bool loop, float volume) override;
  void stop(SourceId id) override;
  bool isPlaying(SourceId id) const override;
  void setSourceVolume(SourceId id, float volume) override;
  void playOneShot(const AudioClip& clip, float volume) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  void pauseAll(bool paused) override;
  void holdSource(SourceId id, bool held) override;
  bool isHeld(SourceId id) const override;
  // Starts the sources whose clips have landed from decoding ahead.
  void advance(double seconds) override;

  // The channel a source sounds on, -1 when it has none.
  int channelOf(SourceId id) const;
  int reservedChannels() const { return reserved_; }
  int oneShotChannels() const { return oneShotChannels_; }
  // One-shots that found every one-shot channel busy.
  int droppedOneShots() const { return dropped_; }
  // The decoded clip, loaded on first use and kept; null (one warning) if it cannot be read.
  // One being decoded ahead is waited for; one not yet begun is decoded here.
  Mix_Chunk* chunk(const AudioClip& clip);
  // Decodes these clips on a worker thread, in this order, from the first play of one of them
  // on: a source asked to play one sounds from the frame the worker has decoded them all (the
  // mixer is locked while it decodes). A compressed tune takes a hundred milliseconds and more
  // to decode, which on the main thread was a frame the child saw stall (the game scene's first
  // frame plays one).
  void decodeAhead(std::vector<AudioClip> clips);
  // The audio driver in use ("dummy" after a fallback).
  const std::string& driver() const { return driver_; }

 private:
  SdlAudio(int reserved, int oneShotChannels, std::string driver);
  struct Source {
    int channel = -1;
    float volume = 1;
    // Asked to play a clip still being decoded ahead: it starts when the clip lands.
    std::optional<AudioClip> pending;
    bool pendingLoop = false;
    bool held = false;  // its channel paused where it was, until let go
  };
  int freeReservedChannel();
  void growReserved();
  void layOutChannels();
  bool holds(SourceId id, int channel) const;

  int reserved_;
  int oneShotChannels_;
  std::string driver_;
  float master_ = 1;
  bool paused_ = false;
  int dropped_ = 0;
  SourceId lastId_ = 0;
  std::unordered_map<SourceId, Source> sources_;
  std::vector<SourceId> channelOwner_;  // per reserved channel: the source holding it, 0 if none
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by clip path; null marks a failed load

  // Decoding ahead, all under mutex but the worker's decoding.
  struct Ahead {
    std::mutex mutex;
    std::condition_variable decoded;  // one more in done, or the worker finished
    std::vector<AudioClip> queue;
    size_t next = 0;
    std::string at;                         // the path the worker decodes now
    std::unordered_set<std::string> taken;  // asked for before the worker began them
    std::unordered_map<std::string, Mix_Chunk*> done;
    bool stopping = false;
    std::thread worker;
  };
  void decodeAheadWorker();
  // Whether the worker has this clip still to decode, or is at it.
  bool decodingAhead(const std::string& path);
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace engine::platform
