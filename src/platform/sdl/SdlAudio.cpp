#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine::platform {

namespace {

// The tag of the one-shot channels, so that the mixer finds a free one among them alone.
constexpr int ONE_SHOT_GROUP = 1;
constexpr int GROW_BY = 8;
// About 23 ms of sound a buffer whatever the rate (1024 samples at 44.1 kHz, 512 at 22.05):
// low latency for taps.
int chunkSamples(int frequency) {
  int samples = 256;
  while (samples * 2 <= frequency / 43) samples *= 2;
  return samples;
}

// A one-shot that sounds as the sound is held is faded out over this long rather than paused:
// held, it came back with the pause's end, on top of whatever started then; cut, it clicks.
constexpr int ONE_SHOT_FADE_MS = 40;

int mixVolume(float v) { return int(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

// The mixer keeps the open device's format in plain globals that a load reads: a load (on any
// thread) shares this, opening and closing the device take it alone.
std::shared_mutex& deviceState() {
  static std::shared_mutex m;
  return m;
}

bool openDevice(int frequency) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, SdlAudio::DEVICE_CHANNELS, chunkSamples(frequency)) == 0)
    return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

void SdlAudio::settleProcessorFeatures() {
  // Any of SDL's feature questions works them all out; a first conversion then picks SDL's
  // converters (also set up once, on first use) here rather than on a loading thread.
  (void)SDL_HasSSE2();
  static std::once_flag converters;
  std::call_once(converters, [] {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 48000);
  });
}

Mix_Chunk* SdlAudio::decode(const std::filesystem::path& file) {
  std::shared_lock lock(deviceState());
  return Mix_LoadWAV(file.string().c_str());
}

std::unique_ptr<SdlAudio> SdlAudio::open(int reserved, int oneShotChannels, int frequency) {
  settleProcessorFeatures();  // before the device's thread starts
  std::unique_lock lock(deviceState());
  if (frequency <= 0) frequency = DEFAULT_FREQUENCY;
  if (!openDevice(frequency)) {
    Log::warning(std::string("no sound device (") + SDL_GetError() + "); playing on without sound");
    // Override outranks SDL_AUDIODRIVER from the environment, which may be what failed; the
    // dummy driver still gives a mixer whose channels behave as on a real device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!openDevice(frequency)) {
      Log::error(std::string("the dummy sound driver failed too: ") + SDL_GetError());
      return nullptr;
    }
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::unique_ptr<SdlAudio>(
      new SdlAudio(std::max(1, reserved), std::max(1, oneShotChannels), driver ? driver : ""));
}

SdlAudio::SdlAudio(int reserved, int oneShotChannels, std::string driver)
    : reserved_(reserved), oneShotChannels_(oneShotChannels), driver_(std::move(driver)) {
  channelOwner_.assign(reserved_, 0);
  layOutChannels();
  Mix_MasterVolume(MIX_MAX_VOLUME);
}

SdlAudio::~SdlAudio() {
  if (ahead_) {
    {
      std::lock_guard lock(ahead_->mutex);
      ahead_->stopping = true;
    }
    if (ahead_->worker.joinable()) ahead_->worker.join();
    for (auto& [path, chunk] : ahead_->done)
      if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  std::unique_lock lock(deviceState());
  Mix_CloseAudio();
  // SDL_InitSubSystem counts; this undoes the one call of a successful open.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::layOutChannels() {
  const int total = reserved_ + oneShotChannels_;
  Mix_AllocateChannels(total);
  Mix_ReserveChannels(reserved_);
  Mix_GroupChannels(0, reserved_ - 1, -1);
  Mix_GroupChannels(reserved_, total - 1, ONE_SHOT_GROUP);
}

void SdlAudio::growReserved() {
  // The one-shot channels that become reserved are cut short: a loop matters more than a blip.
  for (int ch = reserved_; ch < reserved_ + GROW_BY; ++ch) Mix_HaltChannel(ch);
  reserved_ += GROW_BY;
  channelOwner_.resize(reserved_, 0);
  layOutChannels();
  for (int ch = reserved_ - GROW_BY; ch < reserved_; ++ch) Mix_Volume(ch, MIX_MAX_VOLUME);
}

bool SdlAudio::holds(SourceId id, int channel) const {
  return channel >= 0 && channel < reserved_ && channelOwner_[channel] == id;
}

int SdlAudio::freeReservedChannel() {
  for (int ch = 0; ch < reserved_; ++ch)
    if (channelOwner_[ch] == 0) return ch;
  // A channel whose source has finished playing can be taken over.
  for (int ch = 0; ch < reserved_; ++ch)
    if (!Mix_Playing(ch)) {
      if (auto it = sources_.find(channelOwner_[ch]); it != sources_.end()) it->second.channel = -1;
      channelOwner_[ch] = 0;
      return ch;
    }
  growReserved();
  return reserved_ - GROW_BY;
}

AudioBackend::SourceId SdlAudio::createSource() {
  const SourceId id = ++lastId_;
  sources_[id] = Source{};
  return id;
}

void SdlAudio::destroySource(SourceId id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  if (isPlaying(id)) ledger_.stopped(id);
  ledger_.forgetSource(id);
  if (holds(id, it->second.channel)) {
    Mix_HaltChannel(it->second.channel);
    channelOwner_[it->second.channel] = 0;
  }
  sources_.erase(it);
}

void SdlAudio::decodeAhead(std::vector<AudioClip> clips) {
  if (ahead_ || clips.empty()) return;  // asked once, at start
  ahead_ = std::make_unique<Ahead>();
  for (AudioClip& clip : clips)
    if (!chunks_.count(clip.path)) ahead_->queue.push_back(std::move(clip));
  // The worker starts with the first play of one of them, not now: at start the pictures'
  // workers want every core, and the first tune is not asked for before loading has ended.
}

void SdlAudio::decodeAheadWorker() {
  Ahead& a = *ahead_;
  std::unique_lock lock(a.mutex);
  while (!a.stopping && a.next < a.queue.size()) {
    const AudioClip& clip = a.queue[a.next++];
    if (a.taken.count(clip.path)) continue;
    a.at = clip.path;
    lock.unlock();
    Mix_Chunk* c = decode(clip.file);
    lock.lock();
    a.done[a.at] = c;
    a.at.clear();
    a.decoded.notify_all();
  }
  a.at.clear();
  a.next = a.queue.size();
  a.decoded.notify_all();
}

Mix_Chunk* SdlAudio::chunk(const AudioClip& clip) {
  if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
  if (ahead_) {
    std::unique_lock lock(ahead_->mutex);
    ahead_->decoded.wait(lock, [&] { return ahead_->at != clip.path; });
    if (auto it = ahead_->done.find(clip.path); it != ahead_->done.end()) {
      Mix_Chunk* c = it->second;
      ahead_->done.erase(it);
      if (!c) Log::warning("cannot decode the sound " + clip.path + " (" + clip.file.string() + ")");
      chunks_[clip.path] = c;
      return c;
    }
    ahead_->taken.insert(clip.path);  // not begun: decoded here, the worker passes it by
  }
  Mix_Chunk* c = decode(clip.file);
  if (!c)
    Log::warning("cannot decode the sound " + clip.path + " (" + clip.file.string() + "): " + Mix_GetError());
  chunks_[clip.path] = c;
  return c;
}

void SdlAudio::play(SourceId id, const AudioClip& clip, bool loop, float volume) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  Source& s = it->second;
  s.volume = clampVolume(volume);
  s.held = false;
  const bool wasPending = s.pending.has_value();
  s.pending.reset();
  const bool decoding = !chunks_.count(clip.path) && decodingAhead(clip.path);
  if (decoding || paused_) {
    // Not waited for on this frame: it sounds from the frame it lands on (advance), or once
    // the pause is over. A channel started and paused at once could let a buffer through.
    if (holds(id, s.channel)) Mix_HaltChannel(s.channel);
    s.pending = clip;
    s.pendingLoop = loop;
    if (!wasPending) ledger_.started(id, clip.path);
    if (decoding && !ahead_->worker.joinable()) ahead_->worker = std::thread([this] { decodeAheadWorker(); });
    return;
  }
  Mix_Chunk* c = chunk(clip);
  if (!c) {
    stop(id);
    return;
  }
  if (!holds(id, s.channel)) {
    s.channel = freeReservedChannel();
    channelOwner_[s.channel] = id;
  }
  Mix_Volume(s.channel, mixVolume(s.volume));
  // Playing on a channel that sounds restarts it from the beginning.
  if (Mix_PlayChannel(s.channel, c, loop ? -1 : 0) < 0) {
    Log::warning("cannot play " + clip.path + ": " + Mix_GetError());
    return;
  }
  if (!wasPending) ledger_.started(id, clip.path);  // a pending one was written when asked
}

void SdlAudio::stop(SourceId id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  if (isPlaying(id)) ledger_.stopped(id);
  it->second.pending.reset();
  it->second.held = false;
  if (holds(id, it->second.channel)) Mix_HaltChannel(it->second.channel);
}

void SdlAudio::holdSource(SourceId id, bool held) {
  auto it = sources_.find(id);
  if (it == sources_.end() || !isPlaying(id)) return;
  Source& s = it->second;
  s.held = held;
  // Under the app's pause every channel is paused already; the pause's end leaves it held.
  if (paused_ || !holds(id, s.channel)) return;
  if (held && SDL_GetTicks64() == 0) SDL_Delay(1);  // a pause at tick 0 would not take (pauseAll)
  if (held)
    Mix_Pause(s.channel);
  else
    Mix_Resume(s.channel);
}

bool SdlAudio::isHeld(SourceId id) const {
  auto it = sources_.find(id);
  return it != sources_.end() && it->second.held;
}

bool SdlAudio::isPlaying(SourceId id) const {
  auto it = sources_.find(id);
  if (it != sources_.end() && it->second.pending) return true;  // sounds as soon as it lands
  // A paused channel still counts as playing: the app in the background has not stopped it.
  return it != sources_.end() && holds(id, it->second.channel) && Mix_Playing(it->second.channel) != 0;
}

bool SdlAudio::decodingAhead(const std::string& path) {
  if (!ahead_) return false;
  std::lock_guard lock(ahead_->mutex);
  if (ahead_->taken.count(path) || ahead_->done.count(path)) return false;
  if (ahead_->at == path) return true;
  for (size_t i = ahead_->next; i < ahead_->queue.size(); ++i)
    if (ahead_->queue[i].path == path) return true;
  return false;
}

void SdlAudio::advance(double /*seconds*/) {
  if (paused_) return;
  if (ahead_) {
    // The mixer holds its lock while it decodes a compressed clip, and starting a channel takes
    // that lock: a tune started while the worker decodes the next one waited for all of it.
    std::lock_guard lock(ahead_->mutex);
    if (!ahead_->at.empty() || ahead_->next < ahead_->queue.size()) return;
  }
  for (auto& [id, s] : sources_)
    if (s.pending && !decodingAhead(s.pending->path)) {
      const AudioClip clip = *s.pending;
      play(id, clip, s.pendingLoop, s.volume);  // takes the landed chunk
    }
}

void SdlAudio::setSourceVolume(SourceId id, float volume) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  it->second.volume = clampVolume(volume);
  if (holds(id, it->second.channel)) Mix_Volume(it->second.channel, mixVolume(it->second.volume));
}

int SdlAudio::channelOf(SourceId id) const {
  auto it = sources_.find(id);
  return it != sources_.end() && holds(id, it->second.channel) ? it->second.channel : -1;
}

void SdlAudio::playOneShot(const AudioClip& clip, float volume) {
  if (paused_) {
    // Asked for under an advert or in the background: kept, it burst out with every other one
    // on the pause's end (a cheer and a click on top of each other clipped).
    ledger_.droppedOneShot(clip.path);
    return;
  }
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  const int ch = Mix_GroupAvailable(ONE_SHOT_GROUP);
  if (ch < 0) {
    ++dropped_;  // every one-shot channel is busy: a tap sound is not worth cutting another
    return;
  }
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, c, 0) < 0) return;
  ledger_.oneShot(clip.path);
}

void SdlAudio::setMasterVolume(float volume) {
  master_ = clampVolume(volume);
  Mix_MasterVolume(mixVolume(master_));
}

void SdlAudio::pauseAll(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  ledger_.paused(paused);
  // The mixer stores the pause as the tick count, so a pause within SDL's first millisecond
  // would not take.
  if (paused && SDL_GetTicks64() == 0) SDL_Delay(1);
  // Only the sources' channels pause and resume: a one-shot belongs to its moment and fades
  // out instead (see ONE_SHOT_FADE_MS). Sources asked to play meanwhile start on the next
  // advance.
  for (int ch = 0; ch < reserved_; ++ch) {
    if (paused)
      Mix_Pause(ch);
    else if (auto it = sources_.find(channelOwner_[ch]); it == sources_.end() || !it->second.held)
      Mix_Resume(ch);
  }
  if (paused) Mix_FadeOutGroup(ONE_SHOT_GROUP, ONE_SHOT_FADE_MS);
}

}  // namespace engine::platform
