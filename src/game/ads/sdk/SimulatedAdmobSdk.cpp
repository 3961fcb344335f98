/*
 * Plays the part of an advert network: each load is recorded, its outcome and delay are drawn from
 * dice_ at once, and the answer comes back later through network_ as an event. A successful load
 * only sets a flag; show() then hands display_ an advert whose tap and close callbacks lead back
 * into further events. The SDK object owns the adverts, so destroy() goes through it and ends the
 * caller's pointer. Without a display, loads are still answered but nothing is shown.
 */
#include "game/ads/sdk/SimulatedAdmobSdk.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace game::ads::admob {

namespace {
const char* TAG = "AdMob test SDK: ";
}

const char* adErrorName(AdError error) {
  switch (error) {
    case AdError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    case AdError::INVALID_REQUEST: return "INVALID_REQUEST";
    case AdError::NETWORK_ERROR: return "NETWORK_ERROR";
    case AdError::NO_FILL: return "NO_FILL";
  }
  return "INTERNAL_ERROR";
}

// ---- Banner view --------------------------------------------------------------------------------

class SimulatedAdmobSdk::Banner : public BannerView {
 public:
  Banner(SimulatedAdmobSdk& sdk, std::string adUnitId, AdPosition position)
      : sdk_(sdk), adUnitId_(std::move(adUnitId)), position_(position) {
    if (sdk_.display_) {
      sim::TestAdDisplay::Banner b{"AdMob", sim::masked(adUnitId_), position_ == AdPosition::BOTTOM, {}};
      // The display holds this callback, so it checks the weak pointer before using a banner that
      // may be gone.
      std::weak_ptr<int> alive = life_;
      b.onClick = [this, alive] {
        if (!alive.expired()) clicked();
      };
      displayId_ = sdk_.display_->addBanner(std::move(b));
    }
  }
  // Runs on destroy() and when the SDK itself goes; display_ must therefore outlive the SDK.
  ~Banner() override {
    if (sdk_.display_ && displayId_ >= 0) sdk_.display_->removeBanner(displayId_);
  }

  // Unlike the other two kinds, a banner keeps loaded_ during a reload, so a shown strip stays up
  // even when the new load fails.
  void loadAd(const AdRequest&) override {
    sdk_.recordLoad("banner " + adUnitId_);
    // Both draws are made on every load, failing or not, and in this order: changing that would
    // shift the results a given seed produces.
    const bool fail = sdk_.dice_.fails();
    const double delay = sdk_.dice_.loadSeconds();
    const std::string message = fail ? sdk_.failureMessage() : std::string();
    sdk_.network_.answerAfter(delay, life_, [this, fail, message] {
      if (fail) {
        OnAdFailedToLoad.raise(message);
        return;
      }
      loaded_ = true;
      updateDisplay();
      OnAdLoaded.raise();
    });
  }
  // May come before the load is answered: the wish is kept, and the strip appears when loaded_
  // turns true as well.
  void show() override {
    wanted_ = true;
    updateDisplay();
  }
  void hide() override {
    wanted_ = false;
    updateDisplay();
  }
  void destroy() override { sdk_.destroyBanner(this); }

  AdPosition position() const { return position_; }

 private:
  void updateDisplay() {
    if (sdk_.display_ && displayId_ >= 0) sdk_.display_->setBannerVisible(displayId_, loaded_ && wanted_);
  }
  void clicked() {
    // A child's tap never leaves the game: the link is written down instead of opened.
    engine::Log::info(std::string(TAG) +
                      "banner tapped; the advert's link is not opened: " + sdk_.dice_.settings().clickUrl);
    sdk_.network_.answerAfter(0, life_, [this] {
      OnAdOpening.raise();
      OnAdLeavingApplication.raise();
      OnAdClosed.raise();
    });
  }

  SimulatedAdmobSdk& sdk_;
  std::string adUnitId_;
  AdPosition position_;
  sim::Lifetime life_ = sim::makeLifetime();
  int displayId_ = -1;
  bool loaded_ = false, wanted_ = false;
};

// ---- Interstitial -------------------------------------------------------------------------------

class SimulatedAdmobSdk::Interstitial : public InterstitialAd {
 public:
  Interstitial(SimulatedAdmobSdk& sdk, std::string adUnitId) : sdk_(sdk), adUnitId_(std::move(adUnitId)) {}

  void loadAd(const AdRequest&) override {
    sdk_.recordLoad("interstitial " + adUnitId_);
    // A reload gives up the advert already held; isLoaded() stays false until a load succeeds.
    loaded_ = false;
    const bool fail = sdk_.dice_.fails();
    const double delay = sdk_.dice_.loadSeconds();
    const std::string message = fail ? sdk_.failureMessage() : std::string();
    sdk_.network_.answerAfter(delay, life_, [this, fail, message] {
      if (fail) {
        OnAdFailedToLoad.raise(message);
        return;
      }
      // Set before the event, so a handler may call show() right away.
      loaded_ = true;
      OnAdLoaded.raise();
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || !sdk_.display_) return;
    // The unit is a build setting: on screen and in the log only its first characters.
    sim::TestAdDisplay::FullScreen ad{"AdMob", "Interstitial", sim::masked(adUnitId_), 0, {}, {}};
    // destroy() does not take a showing advert off the display, so its callbacks can outlive this
    // object; they then do nothing and OnAdClosed is not raised.
    std::weak_ptr<int> alive = life_;
    ad.onClick = [this, alive] {
      if (alive.expired()) return;
      engine::Log::info(std::string(TAG) + "interstitial tapped; the advert's link is not opened: " +
                        sdk_.dice_.settings().clickUrl);
      sdk_.network_.answerAfter(0, life_, [this] { OnAdLeavingApplication.raise(); });
    };
    ad.onClose = [this, alive] {
      if (!alive.expired()) sdk_.network_.answerAfter(0, life_, [this] { OnAdClosed.raise(); });
    };
    // When the display refuses, loaded_ stays true and no event follows, so the same advert can be
    // shown later.
    if (!sdk_.display_->showFullScreen(std::move(ad))) return;
    loaded_ = false;  // an advert is shown once
    sdk_.network_.answerAfter(0, life_, [this] { OnAdOpening.raise(); });
  }
  void destroy() override { sdk_.destroyInterstitial(this); }

 private:
  SimulatedAdmobSdk& sdk_;
  std::string adUnitId_;
  sim::Lifetime life_ = sim::makeLifetime();
  bool loaded_ = false;
};

// ---- Rewarded video -----------------------------------------------------------------------------

class SimulatedAdmobSdk::Video : public RewardBasedVideoAd {
 public:
  // One object serves every caller and lives as long as the SDK, so the display callbacks below
  // hold only while the SDK exists.
  explicit Video(SimulatedAdmobSdk& sdk) : sdk_(sdk) {}

  void loadAd(const AdRequest&, const std::string& adUnitId) override {
    sdk_.recordLoad("video " + adUnitId);
    // The unit comes with each load, not with the object, so show() names the unit asked for last.
    adUnitId_ = adUnitId;
    loaded_ = false;
    const bool fail = sdk_.dice_.fails();
    const double delay = sdk_.dice_.loadSeconds();
    const std::string message = fail ? sdk_.failureMessage() : std::string();
    sdk_.network_.answerAfter(delay, life_, [this, fail, message] {
      if (fail) {
        OnAdFailedToLoad.raise(message);
        return;
      }
      loaded_ = true;
      OnAdLoaded.raise();
    });
  }
  void show() override {
    if (!loaded_ || !sdk_.display_) return;
    sim::TestAdDisplay::FullScreen ad{
        "AdMob", "Rewarded video", sim::masked(adUnitId_), sdk_.dice_.settings().videoSeconds, {}, {}};
    ad.onClick = [this] {
      engine::Log::info(std::string(TAG) +
                        "video tapped; the advert's link is not opened: " + sdk_.dice_.settings().clickUrl);
      sdk_.network_.answerAfter(0, life_, [this] { OnAdLeavingApplication.raise(); });
    };
    // The overlay lets the video close only after its countdown: it was watched to the end.
    ad.onClose = [this] {
      // One answer carries both events, so the reward has been raised by the time OnAdClosed is
      // heard.
      sdk_.network_.answerAfter(0, life_, [this] {
        OnAdRewarded.raise(Reward{"star", 1});
        OnAdClosed.raise();
      });
    };
    if (!sdk_.display_->showFullScreen(std::move(ad))) return;
    loaded_ = false;
    sdk_.network_.answerAfter(0, life_, [this] {
      OnAdOpening.raise();
      OnAdStarted.raise();
    });
  }

 private:
  SimulatedAdmobSdk& sdk_;
  std::string adUnitId_;
  sim::Lifetime life_ = sim::makeLifetime();
  bool loaded_ = false;
};

// ---- The SDK ------------------------------------------------------------------------------------

SimulatedAdmobSdk::SimulatedAdmobSdk(sim::NetworkThread& network, sim::SimulationSettings settings,
                                     sim::TestAdDisplay* display)
    : network_(network), dice_(std::move(settings)), display_(display) {}

// Defined here because the owned classes are complete only in this file, and unique_ptr needs the
// full type to delete them.
SimulatedAdmobSdk::~SimulatedAdmobSdk() = default;

void SimulatedAdmobSdk::setChildDirectedSettings(const ChildDirectedSettings& settings) {
  childDirected_ = settings;
  engine::Log::info(std::string(TAG) + "requests go out " + settings.describe());
}

// Each call counts and replaces appId_, but only the first is logged: after calls with A and then
// B the log names A, appId() gives B and initializeCalls() gives 2.
void SimulatedAdmobSdk::initialize(const std::string& appId) {
  if (initializeCalls_++ == 0)
    engine::Log::info(std::string(TAG) + "initialised for app " + sim::masked(appId));
  appId_ = appId;
}

// The list holds pointers, so the view stays at its address when the list grows or others are
// destroyed.
BannerView* SimulatedAdmobSdk::createBannerView(const std::string& adUnitId, AdSize, AdPosition position) {
  banners_.push_back(std::make_unique<Banner>(*this, adUnitId, position));
  return banners_.back().get();
}

InterstitialAd* SimulatedAdmobSdk::createInterstitialAd(const std::string& adUnitId) {
  interstitials_.push_back(std::make_unique<Interstitial>(*this, adUnitId));
  return interstitials_.back().get();
}

RewardBasedVideoAd& SimulatedAdmobSdk::rewardBasedVideoInstance() {
  if (!video_) video_ = std::make_unique<Video>(*this);
  return *video_;
}

std::vector<BannerView*> SimulatedAdmobSdk::bannerViews() const {
  std::vector<BannerView*> out;
  for (const auto& b : banners_) out.push_back(b.get());
  return out;
}

std::vector<InterstitialAd*> SimulatedAdmobSdk::interstitials() const {
  std::vector<InterstitialAd*> out;
  for (const auto& i : interstitials_) out.push_back(i.get());
  return out;
}

// The cast is unchecked: the view must be one that createBannerView() made.
AdPosition SimulatedAdmobSdk::positionOf(const BannerView& view) const {
  return static_cast<const Banner&>(view).position();
}

void SimulatedAdmobSdk::recordLoad(const std::string& what) {
  loads_.push_back(what);
  if (!childDirected_) {
    ++loadsWithoutChildSettings_;
    engine::Log::warning(std::string(TAG) + "a request went out before the child-directed settings: " + what);
  }
}

std::string SimulatedAdmobSdk::failureMessage() {
  return std::string(adErrorName(AdError::NO_FILL)) + ": no test advert to serve this time";
}

// Called from the banner's own destroy(): erasing the entry deletes that banner and its strip on
// the display, so nothing may touch it afterwards.
void SimulatedAdmobSdk::destroyBanner(Banner* banner) {
  std::erase_if(banners_, [banner](const std::unique_ptr<Banner>& b) { return b.get() == banner; });
}

void SimulatedAdmobSdk::destroyInterstitial(Interstitial* ad) {
  std::erase_if(interstitials_, [ad](const std::unique_ptr<Interstitial>& i) { return i.get() == ad; });
}

}  // namespace game::ads::admob
