#pragma once
// The game's side of the web page (site/page.js holds the other): the page tells the game
// when the tab is hidden or shown and when the browser's back button was pressed; the game
// tells the page when it is running and when it has ended.
//
// Both directions go through SDL's event queue, so the game sees a hidden tab exactly as a
// phone's app going to the background (SDL_APP_* events, caught by the app's event filter at
// once) and the back button exactly as Android's back key (SDLK_AC_BACK).

namespace engine::platform::web {

// Tells the page that the game plays (it hides the page's own loading picture).
void pageGameStarted();
// Tells the page that the game has ended (the quit popup): it offers to start again.
void pageGameEnded(int exitCode);

}  // namespace engine::platform::web
