#pragma once
// The main menu: the title and the play button scale in and then pulse for as long as the
// screen is shown; play leads to the character screen; the back key opens the quit popup,
// whose No (or the back key again) shrinks it away and whose Yes quits; the rate-us and privacy
// buttons open the store page and the privacy page. Navigation leaves the back key to this
// screen. The menu asks for its advert once the popup is gone, never while it is up: an advert
// must not cover the question (the ads manager keeps adverts apart in time).

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

class MainView : public engine::Component {
 public:
  engine::GameObject* title = nullptr;       // may be absent: no title animation
  engine::GameObject* playButton = nullptr;  // may be absent: no play button animation
  engine::GameObject* quitPopup = nullptr;   // may be absent: the back key does nothing here

  // The entrance, from the moment the screen first runs.
  static constexpr float TITLE_IN_AT = 0.2f;
  static constexpr float TITLE_PULSE_AFTER = 1.1f;  // after the title came in
  static constexpr float BUTTON_IN_AFTER = 0.5f;    // after the title came in
  static constexpr float BUTTON_PULSE_AFTER = 1.1f;
  static constexpr float POPUP_IN_TIME = 0.5f;
  static constexpr float POPUP_OUT_TIME = 0.4f;

  void playButtonClick();
  void onQuitNoButtonClicked();
  void onQuitYesButtonClicked();
  void rateUs();
  void onPrivacyClick();

  void setTitleContentView();
  void animateTitle();
  void setPlayButtonContentView();
  void animatePlayButton();
  // After the popup shrank away (called by name); not if it was opened again meanwhile.
  void askForAdvert();

  static void describe(engine::Describe<MainView>& d);

 protected:
  void start() override;
  void update() override;

 private:
  void openQuitPopup();
  bool quitPopupOpen_ = false;
  // A tap on Play's place while the button still grows in (or has not yet begun to) answers as
  // the button would: a press there, off the button's own smaller picture, released there.
  bool pressOnPlaysPlace_ = false;
  bool onPlaysPlace(engine::Vec2 screen);
};

}  // namespace game
