#pragma once
// What the simulated networks have on screen: at most one full-screen test advert and any
// number of banners (visible or not). The overlay component draws it and passes the child's
// taps back; the networks never touch a picture themselves. Main thread only.

#include <functional>
#include <map>
#include <optional>

#include "game/ads/sdk/SimulatedNetwork.h"

namespace game::ads::sim {

class TestAdScreen : public TestAdDisplay {
 public:
  explicit TestAdScreen(std::function<double()> clock) : clock_(std::move(clock)) {}

  bool showFullScreen(FullScreen ad) override;
  bool fullScreenShowing() const override { return fullScreen_.has_value(); }
  int addBanner(Banner banner) override;
  void setBannerVisible(int id, bool visible) override;
  void removeBanner(int id) override;

  // ---- For the overlay ----------------------------------------------------------------------
  const FullScreen* fullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
  // Seconds until the close button works; 0 once it does.
  double closeAfter() const;
  // The close button: closes (and tells the network) unless the countdown still runs.
  bool close();
  void tapFullScreen();
  // The banner to draw: the first visible one, if any.
  const Banner* visibleBanner() const;
  void tapBanner();
  size_t fullScreensShown() const { return shown_; }

 private:
  struct Entry {
    Banner banner;
    bool visible = false;
  };
  std::function<double()> clock_;
  std::optional<FullScreen> fullScreen_;
  double openedAt_ = 0;
  size_t shown_ = 0;
  std::map<int, Entry> banners_;
  int nextId_ = 0;
};

}  // namespace game::ads::sim
