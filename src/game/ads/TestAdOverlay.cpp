/*
 * Draws the simulated SDKs' adverts over the game and sends presses on them back. Each frame
 * update() asks the test screen what is showing and copies it into the banner strip and the
 * full-screen panel, so the overlay holds no advert state except whether it has paused the sounds.
 * The click operations and the back key act on the test screen, and the result appears at the next
 * update(). Without a test screen both parts stay hidden.
 */
#include "game/ads/TestAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/sdk/TestAdScreen.h"

namespace game {

namespace {

constexpr float SAFE_HALF_HEIGHT = 360.0f;  // the banner hugs the top or bottom edge of the view

// Asks for the platform first because services() writes an error line when there is none, and
// update() would repeat it every frame.
ads::sim::TestAdScreen* testScreen() {
  if (!AdsPlatform::instance()) return nullptr;
  auto services = AdsPlatform::services();
  return services ? services->testScreen() : nullptr;
}

}  // namespace

void TestAdOverlay::describe(engine::Describe<TestAdOverlay>& d) {
  d.field("banner", &TestAdOverlay::banner);
  d.field("bannerCaption", &TestAdOverlay::bannerCaption);
  d.field("fullScreen", &TestAdOverlay::fullScreen);
  d.field("headline", &TestAdOverlay::headline);
  d.field("detail", &TestAdOverlay::detail);
  d.field("placement", &TestAdOverlay::placement);
  d.field("countdown", &TestAdOverlay::countdown);
  d.field("closeButton", &TestAdOverlay::closeButton);
  d.operation("OnCloseClick", &TestAdOverlay::onCloseClick);
  d.operation("OnAdvertClick", &TestAdOverlay::onAdvertClick);
  d.operation("OnBannerClick", &TestAdOverlay::onBannerClick);
}

void TestAdOverlay::awake() {
  engine::World& w = world();
  w.dontDestroyOnLoad(gameObject());
  w.setKeptOnTop(gameObject(), true);
  // Both parts start hidden; update() shows them once the test screen has something.
  if (banner) banner->setActive(false);
  if (fullScreen) fullScreen->setActive(false);
}

void TestAdOverlay::update() {
  ads::sim::TestAdScreen* screen = testScreen();
  const ads::sim::TestAdDisplay::Banner* strip = screen ? screen->visibleBanner() : nullptr;
  if (banner) {
    banner->setActive(strip != nullptr);
    if (strip) {
      // On the safe area's edge as authored, held to the real view's edge by the anchor.
      engine::Transform& t = banner->transform();
      // Half the strip's height in from the edge, so that the whole strip is inside: a strip 100
      // high gets 360 - 50 = 310, and -310 at the bottom.
      const float y = SAFE_HALF_HEIGHT - t.size().y * 0.5f;
      t.setLocalPosition({t.localPosition().x, strip->bottom ? -y : y, t.localPosition().z});
      const engine::Anchor edge = strip->bottom ? engine::Anchor::Bottom : engine::Anchor::Top;
      if (t.anchor() != edge) {
        banner->setAnchor(edge);
        world().applyAnchors();
      }
      if (bannerCaption)
        bannerCaption->text = engine::Strings::fill(world().resources().strings().get("ad.banner"),
                                                    {{"network", strip->network}});
    }
  }

  const ads::sim::TestAdDisplay::FullScreen* ad = screen ? screen->fullScreen() : nullptr;
  if (fullScreen) fullScreen->setActive(ad != nullptr);
  // A full-screen advert takes every press and the back key: nothing of the game reacts under it.
  world().setModal(fullScreen ? *fullScreen : gameObject(), ad != nullptr, this);
  // This and the modal call above run before the early return, so the frame that finds the advert
  // gone also releases the input and the sounds.
  pauseSounds(ad != nullptr);
  if (!ad) return;
  // screen cannot be null here, since ad came from it.
  const double left = screen->closeAfter();
  const engine::Strings& strings = world().resources().strings();
  if (headline) headline->text = strings.get("ad.headline");
  if (detail) {
    // Any kind other than the exact text "Rewarded video" is captioned as an interstitial.
    const char* kind = ad->kind == "Rewarded video" ? "ad.kind.video" : "ad.kind.interstitial";
    detail->text = engine::Strings::fill(strings.get("ad.detail"),
                                         {{"network", ad->network}, {"kind", strings.get(kind)}});
  }
  if (placement) placement->text = ad->placement;
  if (countdown) {
    countdown->gameObject().setActive(left > 0);
    // Rounded up, so 2.1 seconds left reads 3 and 0.1 reads 1; at zero the countdown hides and the
    // close button takes its place.
    countdown->text =
        engine::Strings::fill(strings.get("ad.closeIn"), {{"seconds", std::to_string(int(std::ceil(left)))}});
  }
  if (closeButton) closeButton->setActive(left <= 0);
  // The back key belongs to the advert while it is up: it closes it when the close button would.
  engine::Input& input = world().input();
  if (input.keyDown(engine::Key::Back)) {
    // Consumed even while the countdown runs, so the same press does not also act on the game
    // underneath.
    input.consumeKeyDown(engine::Key::Back);
    screen->close();
  }
}

void TestAdOverlay::onCloseClick() {
  if (ads::sim::TestAdScreen* screen = testScreen()) screen->close();
}

void TestAdOverlay::onAdvertClick() {
  if (ads::sim::TestAdScreen* screen = testScreen()) screen->tapFullScreen();
}

void TestAdOverlay::onBannerClick() {
  if (ads::sim::TestAdScreen* screen = testScreen()) screen->tapBanner();
}

// Acts on a change only, so the world is told once when an advert appears and once when it goes,
// not every frame.
void TestAdOverlay::pauseSounds(bool paused) {
  if (paused == soundsPaused_) return;
  soundsPaused_ = paused;
  world().setSoundsHeld(paused);
}

// An overlay destroyed while an advert is up would otherwise leave the world's sounds held.
void TestAdOverlay::onDestroy() { pauseSounds(false); }

}  // namespace game
