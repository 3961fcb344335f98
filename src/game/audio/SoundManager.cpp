/*
 * Sounds are asked for by name: play() looks the name up in two tables and sends it down one of
 * three paths. Tool sounds start and stop their own sources, effects fire at once on the manager's
 * source, and voices pass through say(), which starts them or queues them. The queue and
 * voiceEnds_ together hold the state of the voices: startVoice() sets the end time, voiceBusy()
 * and the idle cheer read it, and update() starts the next waiting voice once it has passed.
 * Without update() running, a queued voice would never sound.
 */
#include "game/audio/SoundManager.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/core/ManagerInstance.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;

namespace {
// The cheer is drawn from [CHEER_FIRST, CHEER_END): 1 nice, 2 awesome, 3 great, 4 well done.
constexpr int CHEER_FIRST = 1;
constexpr int CHEER_END = 5;

// An unset source is a fault of the scene; it is reported instead of taken as silence, so
// that a missing tool sound shows up in the log.
void reportMissing(const char* field) {
  engine::Log::error(std::string("SoundManager: ") + field + " is not set");
}

// The names play() knows: the tool sound sources and the one-shot clips, by their fields.
struct NamedSource {
  const char* name;
  AudioSource* SoundManager::*source;
};
// The tables hold pointers to members, not sources or clips, so they can be constants and each
// lookup reads what the field holds at that moment. A new sound needs its row here as well as its
// field, or play() reports its name as unknown.
constexpr NamedSource SOURCES[] = {
    {"lipBamSound", &SoundManager::lipBamSound},
    {"wrinkleCream", &SoundManager::wrinkleCream},
    {"iceRashSound", &SoundManager::iceRashSound},
    {"tweezerSound", &SoundManager::tweezerSound},
    {"pimpleSuckerSound", &SoundManager::pimpleSuckerSound},
    {"maskSound", &SoundManager::maskSound},
    {"razorSoundStart", &SoundManager::razorSoundStart},
    {"razorSoundOnHair", &SoundManager::razorSoundOnHair},
    {"waxSound", &SoundManager::waxSound},
    {"towelSound", &SoundManager::towelSound},
    {"oilSound", &SoundManager::oilSound},
};
struct NamedClip {
  const char* name;
  const AudioClip* SoundManager::*clip;
};
constexpr NamedClip CLIPS[] = {
    {"buttonClick", &SoundManager::buttonClick},     {"noseStrip", &SoundManager::noseStrip},
    {"stripDrop", &SoundManager::stripDrop},         {"stripRemove", &SoundManager::stripRemove},
    {"stoneSound", &SoundManager::stoneSound},       {"youMadeItVoice", &SoundManager::youMadeItVoice},
    {"endScreenWow", &SoundManager::endScreenWow},   {"cameraShutter", &SoundManager::cameraShutter},
    {"stepDone", &SoundManager::stepDone},           {"gateWrong", &SoundManager::gateWrong},
    {"finaleTune", &SoundManager::finaleTune},       {"niceVoice", &SoundManager::niceVoice},
    {"awesomeVoice", &SoundManager::awesomeVoice},   {"greatVoice", &SoundManager::greatVoice},
    {"wellDoneVoice", &SoundManager::wellDoneVoice},
};
// The clips that are voices: one at a time.
constexpr const AudioClip* SoundManager::*VOICES[] = {
    &SoundManager::niceVoice,     &SoundManager::awesomeVoice,   &SoundManager::greatVoice,
    &SoundManager::wellDoneVoice, &SoundManager::youMadeItVoice, &SoundManager::endScreenWow,
};
}  // namespace

void SoundManager::describe(engine::Describe<SoundManager>& d) {
  d.field("buttonClick", &SoundManager::buttonClick);
  d.field("lipBamSound", &SoundManager::lipBamSound);
  d.field("wrinkleCream", &SoundManager::wrinkleCream);
  d.field("iceRashSound", &SoundManager::iceRashSound);
  d.field("tweezerSound", &SoundManager::tweezerSound);
  d.field("pimpleSuckerSound", &SoundManager::pimpleSuckerSound);
  d.field("maskSound", &SoundManager::maskSound);
  d.field("noseStrip", &SoundManager::noseStrip);
  d.field("razorSoundStart", &SoundManager::razorSoundStart);
  d.field("razorSoundOnHair", &SoundManager::razorSoundOnHair);
  d.field("waxSound", &SoundManager::waxSound);
  d.field("stripDrop", &SoundManager::stripDrop);
  d.field("stripRemove", &SoundManager::stripRemove);
  d.field("towelSound", &SoundManager::towelSound);
  d.field("stoneSound", &SoundManager::stoneSound);
  d.field("oilSound", &SoundManager::oilSound);
  d.field("wellDoneVoice", &SoundManager::wellDoneVoice);
  d.field("niceVoice", &SoundManager::niceVoice);
  d.field("greatVoice", &SoundManager::greatVoice);
  d.field("awesomeVoice", &SoundManager::awesomeVoice);
  d.field("youMadeItVoice", &SoundManager::youMadeItVoice);
  d.field("endScreenWow", &SoundManager::endScreenWow);
  d.field("cameraShutter", &SoundManager::cameraShutter);
  d.field("stepDone", &SoundManager::stepDone);
  d.field("gateWrong", &SoundManager::gateWrong);
  d.field("finaleTune", &SoundManager::finaleTune);

  d.operation("Play", &SoundManager::playFromLayout);
  d.operation("Stop", &SoundManager::stopFromLayout);
  d.operation("StopSoundIfPlaying", &SoundManager::stopSoundIfPlaying);
}

// The check below runs only for the instance whose claim succeeds. It merely warns: a source
// outside the tree is neither moved nor cleared, and unset sources are passed over here and
// reported when they are used.
void SoundManager::awake() {
  if (!ManagerInstance<SoundManager>::claim(*this)) return;
  // The manager outlives scene loads with its own object tree only: a source elsewhere goes
  // with its scene and would leave this manager pointing at nothing.
  for (const NamedSource& n : SOURCES) {
    const AudioSource* source = this->*n.source;
    if (source && &source->gameObject() != &gameObject() &&
        !source->gameObject().isDescendantOf(gameObject()))
      engine::Log::warning(std::string("SoundManager: ") + n.name +
                           " is outside the manager's object and will not survive a scene load");
  }
}

// ---- Tool sounds --------------------------------------------------------------------------

void SoundManager::toolSound(AudioSource* source, const char* field, bool flag) {
  // An unset source is reported on every call, to stop as well as to start.
  if (!source) {
    reportMissing(field);
    return;
  }
  // A tool may therefore ask for its sound again while it runs without the loop jumping back to
  // its beginning.
  if (!flag)
    source->stop();
  else if (!source->isPlaying())
    source->play();
}

// Sources are searched before clips and the two cheer names come last, so the first match decides.
// Both tables are short and are walked from the start on each call.
void SoundManager::play(std::string_view name, bool on) {
  for (const NamedSource& n : SOURCES)
    if (name == n.name) return toolSound(this->*n.source, n.name, on);
  for (const NamedClip& n : CLIPS)
    if (name == n.name) {
      if (!on) return;
      // The field decides here, not the clip in it: a voice field goes to say() even when unset,
      // where the null clip is ignored.
      if (isVoice(n.clip))
        say(this->*n.clip);
      else
        oneShot(this->*n.clip);
      return;
    }
  if (name == CHEER) {
    // Unlike the idle cheer, a cheer switched off takes no random number.
    if (on) say(randomCheer());
    return;
  }
  if (name == IDLE_CHEER) {
    // Drawn whether or not it sounds (off: held back by the caller), so that the game's random
    // numbers run as they always did.
    const AudioClip* clip = randomCheer();
    // An idle cheer never queues: if it can't sound now it is lost. After a voice that ends at
    // 11.2 the earliest is 15.2, and a voice still waiting its turn rules it out whatever the
    // time.
    if (on && clip && waitingVoices_.empty() && world().time() >= voiceEnds_ + VOICE_QUIET)
      startVoice(clip, false);
    return;
  }
  engine::Log::error("SoundManager: no sound named \"" + std::string(name) + "\"");
}

void SoundManager::stopSoundIfPlaying() {
  struct Named {
    AudioSource* source;
    const char* field;
  };
  // The razor's start hum among them: left out, one that outlived its drag hummed on through
  // every screen after.
  const std::array<Named, 6> longSounds{{{iceRashSound, "iceRashSound"},
                                         {waxSound, "waxSound"},
                                         {razorSoundOnHair, "razorSoundOnHair"},
                                         {razorSoundStart, "razorSoundStart"},
                                         {towelSound, "towelSound"},
                                         {oilSound, "oilSound"}}};
  bool anyPlaying = false;
  // The first pass only looks for one that plays and ends there, so unset sources later in the
  // list go unreported: with iceRashSound playing, a missing oilSound is not mentioned. The second
  // pass then stops all that are set.
  for (const Named& n : longSounds) {
    if (!n.source) {
      reportMissing(n.field);
      continue;
    }
    if (n.source->isPlaying()) {
      anyPlaying = true;
      break;
    }
  }
  if (!anyPlaying) return;
  for (const Named& n : longSounds)
    if (n.source) n.source->stop();
}

// ---- One-shots ----------------------------------------------------------------------------

AudioSource* SoundManager::ownSource() { return gameObject().getComponent<AudioSource>(); }

void SoundManager::oneShot(const AudioClip* clip) {
  // Null must be turned away before isVoice(clip), which would take it for a voice whenever one of
  // the voice fields is unset.
  if (!clip) return;
  AudioSource* own = ownSource();
  if (!own) {
    engine::Log::error("SoundManager on '" + gameObject().path() +
                       "' has no sound source of its own for one-shots");
    return;
  }
  // The voices at the voices' level, everything else at the effects'.
  own->playOneShot(clip, isVoice(clip) ? engine::SoundGroup::Voices : engine::SoundGroup::Effects);
}

// Compares the clip itself with what the voice fields hold now, whereas the overload for members
// compares fields. This one serves oneShot(), which knows only the clip and needs its sound group.
bool SoundManager::isVoice(const AudioClip* clip) const {
  for (const AudioClip* voice :
       {wellDoneVoice, niceVoice, greatVoice, awesomeVoice, youMadeItVoice, endScreenWow})
    if (clip == voice) return true;
  return false;
}

void SoundManager::relocaliseVoices() {
  // A voice's path is "Voices/<language>/<name>": the same name in the language now.
  for (const AudioClip* SoundManager::*field :
       {&SoundManager::wellDoneVoice, &SoundManager::niceVoice, &SoundManager::greatVoice,
        &SoundManager::awesomeVoice, &SoundManager::youMadeItVoice, &SoundManager::endScreenWow}) {
    const AudioClip* voice = this->*field;
    if (!voice) continue;
    const std::string& path = voice->path;
    const size_t name = path.rfind('/');
    // The first test asks whether the path begins with "Voices/"; a clip from elsewhere is left as
    // it is.
    if (path.rfind("Voices/", 0) != 0 || name == std::string::npos) continue;
    // For "Voices/en/nice" the last slash is at 9, so the lookup is for "Voices/{language}/nice".
    // If nothing is found the field keeps its present clip, so a voice without a translation still
    // sounds.
    if (const AudioClip* again = world().resources().clip("Voices/{language}" + path.substr(name)))
      this->*field = again;
  }
}

const AudioClip* SoundManager::randomCheer() {
  // Takes exactly one number per call, even when the voice drawn turns out to be unset, so the
  // random sequence does not depend on which voices the scene provides.
  switch (world().random().range(CHEER_FIRST, CHEER_END)) {
    case 1: return niceVoice;
    case 2: return awesomeVoice;
    case 3: return greatVoice;
    case 4: return wellDoneVoice;
    default: return nullptr;  // an unset voice is a silent cheer, with no second draw
  }
}

// ---- Voices -------------------------------------------------------------------------------

bool SoundManager::isVoice(const AudioClip* const SoundManager::*clip) const {
  for (const AudioClip* const SoundManager::*voice : VOICES)
    if (voice == clip) return true;
  return false;
}

// The gap counts as busy: a voice ending at 11.2 keeps this true until 11.35. A waiting voice does
// too, even once the gap is over, so that a new one can't overtake it before update() has run.
bool SoundManager::voiceBusy() const {
  return !waitingVoices_.empty() || world().time() < voiceEnds_ + VOICE_GAP;
}

// The earned flag matters only for a voice that starts at once; the queue stores just the clip,
// and update() starts everything from it as earned.
void SoundManager::say(const AudioClip* clip, bool earned) {
  if (!clip) return;
  if (!voiceBusy()) return startVoice(clip, earned);
  // With one voice sounding and three waiting, the next is dropped. The newest is the one to go,
  // and those already waiting keep their order.
  if (waitingVoices_.size() >= VOICES_WAITING) {
    engine::Log::info("voice: " + clip->path + " dropped, " + std::to_string(VOICES_WAITING) +
                      " wait already");
    return;
  }
  waitingVoices_.push_back(clip);
}

void SoundManager::update() {
  // Starting a voice moves voiceEnds_ to now plus its length, so for any clip of zero length or
  // more the condition fails at once and one update starts at most one voice.
  while (!waitingVoices_.empty() && world().time() >= voiceEnds_ + VOICE_GAP) {
    const AudioClip* next = waitingVoices_.front();
    waitingVoices_.pop_front();
    startVoice(next, true);
  }
}

// Goes ahead without asking whether another voice sounds; callers must have checked that first, as
// say(), update() and the idle cheer do.
void SoundManager::startVoice(const AudioClip* clip, bool earned) {
  oneShot(clip);
  const double now = world().time();
  // The end is reckoned from the clip's length in game time, not asked of the source, which also
  // carries overlapping effects. A clip of 1.2 s started at 10.0 ends at 11.2.
  voiceEnds_ = now + clip->length;
  // For scripted runs to follow: which voice, when, and for how long (game time).
  char span[64];
  std::snprintf(span, sizeof span, " from %.3f to %.3f", now, voiceEnds_);
  engine::Log::info("voice: " + clip->path + span + (earned ? "" : " unasked"));
}

}  // namespace game
