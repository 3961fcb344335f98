/*
 * Keeps one slot per advert kind and location, and answers cache and show requests by raising the
 * interface's callbacks. Interstitials and rewarded videos run through the same cache() and
 * show(); the kind chooses the slot, the events and the countdown. start() must succeed first, or
 * both requests fail with SESSION_NOT_STARTED. A successful load fills the slot after a drawn
 * delay, and show() empties it once the game has agreed and the display has taken the advert.
 */
#include "game/ads/sdk/SimulatedChartboostSdk.h"

#include "engine/base/Log.h"

namespace game::ads::chartboost {

namespace {
const char* TAG = "Chartboost test SDK: ";
}

const char* impressionErrorName(CBImpressionError error) {
  switch (error) {
    case CBImpressionError::INTERNAL: return "INTERNAL";
    case CBImpressionError::INTERNET_UNAVAILABLE: return "INTERNET_UNAVAILABLE";
    case CBImpressionError::NETWORK_FAILURE: return "NETWORK_FAILURE";
    case CBImpressionError::NO_AD_FOUND: return "NO_AD_FOUND";
    case CBImpressionError::SESSION_NOT_STARTED: return "SESSION_NOT_STARTED";
    case CBImpressionError::IMPRESSION_ALREADY_VISIBLE: return "IMPRESSION_ALREADY_VISIBLE";
    case CBImpressionError::INVALID_LOCATION: return "INVALID_LOCATION";
  }
  return "INTERNAL";
}

SimulatedChartboostSdk::SimulatedChartboostSdk(sim::NetworkThread& network, sim::SimulationSettings settings,
                                               sim::TestAdDisplay* display)
    : network_(network), dice_(std::move(settings)), display_(display) {}

void SimulatedChartboostSdk::setChildDirectedSettings(const ChildDirectedSettings& settings) {
  childDirected_ = settings;
  engine::Log::info(std::string(TAG) + "requests go out " + settings.describe());
}

void SimulatedChartboostSdk::start(const std::string& appId, const std::string& appSignature) {
  // Leaves initialized_ as it was, so requests go on failing until a start succeeds.
  if (appId.empty() || appSignature.empty()) {
    engine::Log::error(std::string(TAG) + "cannot start without an app ID and signature (build settings)");
    return;
  }
  // A missing setting is only warned about; the start goes ahead.
  if (!childDirected_)
    engine::Log::warning(std::string(TAG) + "started before the child-directed settings were given");
  initialized_ = true;
  // The signature is a secret: it is never written anywhere.
  engine::Log::info(std::string(TAG) + "started for app " + sim::masked(appId));
}

// Uses find, so asking about an unknown location adds no slot. The kind is part of the key: a
// cached interstitial at "Main Menu" says nothing about a video there.
bool SimulatedChartboostSdk::hasInterstitial(const CBLocation& location) const {
  auto it = slots_.find({int(Kind::Interstitial), location.name});
  return it != slots_.end() && it->second.cached;
}

bool SimulatedChartboostSdk::hasRewardedVideo(const CBLocation& location) const {
  auto it = slots_.find({int(Kind::Video), location.name});
  return it != slots_.end() && it->second.cached;
}

void SimulatedChartboostSdk::cacheInterstitial(const CBLocation& location) {
  cache(Kind::Interstitial, location);
}
void SimulatedChartboostSdk::showInterstitial(const CBLocation& location) {
  show(Kind::Interstitial, location);
}
void SimulatedChartboostSdk::cacheRewardedVideo(const CBLocation& location) { cache(Kind::Video, location); }
void SimulatedChartboostSdk::showRewardedVideo(const CBLocation& location) { show(Kind::Video, location); }

void SimulatedChartboostSdk::failed(Kind kind, const CBLocation& location, CBImpressionError error) {
  answer([this, kind, location, error] {
    if (kind == Kind::Interstitial)
      didFailToLoadInterstitial.raise(location, error);
    else
      didFailToLoadRewardedVideo.raise(location, error);
  });
}

void SimulatedChartboostSdk::cache(Kind kind, const CBLocation& location) {
  // Written down before the checks, so refused requests are in the list too.
  calls_.push_back((kind == Kind::Interstitial ? "cacheInterstitial " : "cacheRewardedVideo ") +
                   location.name);
  if (!initialized_) return failed(kind, location, CBImpressionError::SESSION_NOT_STARTED);
  Slot& s = slot(kind, location);
  // A repeat while loading gets no answer of its own: two calls during one load bring a single
  // event.
  if (s.loading) return;  // one request per location at a time
  const auto cachedEvent = [this, kind, location] {
    if (kind == Kind::Interstitial)
      didCacheInterstitial.raise(location);
    else
      didCacheRewardedVideo.raise(location);
  };
  // No dice are drawn here, so a repeat does not shift the seeded results.
  if (s.cached) return answer(cachedEvent);  // already there: say so again
  s.loading = true;
  const bool fail = dice_.fails();
  const double delay = dice_.loadSeconds();
  network_.answerAfter(delay, life_, [this, kind, location, fail, cachedEvent] {
    // Looked up again by key, so the answer does not depend on a reference kept since the request.
    Slot& slot = this->slot(kind, location);
    // Cleared for both outcomes: if it stayed set after a failure, cache() would ignore this
    // location from then on.
    slot.loading = false;
    if (fail) {
      const CBImpressionError error = CBImpressionError::NO_AD_FOUND;
      if (kind == Kind::Interstitial)
        didFailToLoadInterstitial.raise(location, error);
      else
        didFailToLoadRewardedVideo.raise(location, error);
      return;
    }
    // Set before the event, so a handler can call show() at once.
    slot.cached = true;
    cachedEvent();
  });
}

void SimulatedChartboostSdk::show(Kind kind, const CBLocation& location) {
  const bool video = kind == Kind::Video;
  calls_.push_back((video ? "showRewardedVideo " : "showInterstitial ") + location.name);
  // The order decides the error: an unstarted SDK with an empty slot reports SESSION_NOT_STARTED,
  // not NO_AD_FOUND.
  if (!initialized_) return failed(kind, location, CBImpressionError::SESSION_NOT_STARTED);
  if (!slot(kind, location).cached) return failed(kind, location, CBImpressionError::NO_AD_FOUND);
  if (display_ && display_->fullScreenShowing())
    return failed(kind, location, CBImpressionError::IMPRESSION_ALREADY_VISIBLE);
  // The game is asked first, on the main thread, whether it may show now.
  answer([this, kind, video, location] {
    const bool allowed =
        video ? shouldDisplayRewardedVideo.raise(location) : shouldDisplayInterstitial.raise(location);
    // A refusal raises no event and leaves the slot cached, so a later show() can still use it.
    if (!allowed || !display_) return;
    sim::TestAdDisplay::FullScreen ad{"Chartboost",
                                      video ? "Rewarded video" : "Interstitial",
                                      location.name,
                                      video ? dice_.settings().videoSeconds : 0,
                                      {},
                                      {}};
    std::weak_ptr<int> alive = life_;
    ad.onClick = [this, alive, video, location] {
      if (alive.expired()) return;
      engine::Log::info(std::string(TAG) + (video ? "video" : "interstitial") +
                        " tapped; the advert's link is not opened: " + dice_.settings().clickUrl);
      answer([this, video, location] {
        if (video)
          didClickRewardedVideo.raise(location);
        else
          didClickInterstitial.raise(location);
      });
    };
    ad.onClose = [this, alive, video, location] {
      if (alive.expired()) return;
      answer([this, video, location] {
        if (video) {
          // All in one answer and in this order, so completion is heard before the close.
          didCompleteRewardedVideo.raise(location, 1);  // closable only once watched
          didDismissRewardedVideo.raise(location);
          didCloseRewardedVideo.raise(location);
        } else {
          didDismissInterstitial.raise(location);
          didCloseInterstitial.raise(location);
        }
      });
    };
    // The check in show() was made when the call came in; another advert, from either network, may
    // have taken the screen since. The slot stays cached in that case.
    if (!display_->showFullScreen(std::move(ad))) {
      if (video)
        didFailToLoadRewardedVideo.raise(location, CBImpressionError::IMPRESSION_ALREADY_VISIBLE);
      else
        didFailToLoadInterstitial.raise(location, CBImpressionError::IMPRESSION_ALREADY_VISIBLE);
      return;
    }
    // Emptied before the display events: a handler that calls cache() then starts a new load
    // instead of hearing that the old advert is still there.
    slot(kind, location).cached = false;
    if (video) {
      willDisplayVideo.raise(location);
      didDisplayRewardedVideo.raise(location);
    } else {
      didDisplayInterstitial.raise(location);
    }
  });
}

}  // namespace game::ads::chartboost
