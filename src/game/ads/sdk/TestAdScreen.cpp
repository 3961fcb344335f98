/*
 * Holds the single full-screen advert and the banners as plain state, which the overlay reads and
 * the simulated networks fill. Taps and closing run the handlers that came with each advert.
 */
#include "game/ads/sdk/TestAdScreen.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace game::ads::sim {

bool TestAdScreen::showFullScreen(FullScreen ad) {
  if (fullScreen_) return false;
  engine::Log::info("test advert: " + ad.network + " " + ad.kind + " at " + ad.placement + " on screen");
  fullScreen_ = std::move(ad);
  openedAt_ = clock_();
  ++shown_;
  return true;
}

// Opened at 10 with a countdown of 5, an advert gives 3 at clock 12 and 0 from 15 on.
double TestAdScreen::closeAfter() const {
  if (!fullScreen_) return 0;
  return std::max(0.0, openedAt_ + fullScreen_->countdownSeconds - clock_());
}

bool TestAdScreen::close() {
  if (!fullScreen_ || closeAfter() > 0) return false;
  // Moved out and cleared before onClose runs, so the handler finds the screen free.
  FullScreen closing = std::move(*fullScreen_);
  fullScreen_.reset();
  engine::Log::info("test advert: " + closing.network + " " + closing.kind + " closed");
  if (closing.onClose) closing.onClose();
  return true;
}

void TestAdScreen::tapFullScreen() {
  if (fullScreen_ && fullScreen_->onClick) {
    auto onClick = fullScreen_->onClick;  // the handler may close the advert
    onClick();
  }
}

int TestAdScreen::addBanner(Banner banner) {
  const int id = nextId_++;
  banners_[id] = {std::move(banner), false};
  return id;
}

void TestAdScreen::setBannerVisible(int id, bool visible) {
  if (auto it = banners_.find(id); it != banners_.end()) it->second.visible = visible;
}

void TestAdScreen::removeBanner(int id) { banners_.erase(id); }

const TestAdDisplay::Banner* TestAdScreen::visibleBanner() const {
  // Ids only grow and the map is sorted by them, so the oldest visible banner wins.
  for (const auto& [id, entry] : banners_)
    if (entry.visible) return &entry.banner;
  return nullptr;
}

void TestAdScreen::tapBanner() {
  for (auto& [id, entry] : banners_)
    if (entry.visible) {
      // Copied because the handler may remove this banner; the loop is left right after the call
      // for the same reason.
      auto onClick = entry.banner.onClick;
      if (onClick) onClick();
      return;
    }
}

}  // namespace game::ads::sim
