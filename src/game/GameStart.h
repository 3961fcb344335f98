#pragma once
// The game's one way in: whoever runs it (the app's window, a headless run, the monkey) makes a
// world with its services, fills GameOptions from its own command line, and calls start().
// Everything the game wires on a new world happens there: its build settings, the language,
// the store links and the grown-up gate, the adverts' choices for the run, the first scene and
// the developer's tools.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/BuildSettings.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

struct GameOptions {
  BuildSettings build;                     // read once by the caller; set on every world started
  int scene = 0;                           // the build index of the first scene
  std::string language;                    // asked for on the command line; empty: stored or the device's
  std::vector<std::string> deviceLocales;  // the device's languages, preferred first
  bool announceLanguage = false;           // log the language chosen even when unchanged (a first start)
  bool deviceCalmMotion = false;           // the device asks for less motion
  bool storeLinksAreWebPages = false;      // the platform opens store links as web pages
  bool replayed = false;                   // a scripted, headless or monkey run: the gate's digits from seed
  uint64_t seed = 1;
  bool noAds = false;       // ads-free for this run, the stored setting untouched
  bool adLog = false;       // the adverts' debug log
  bool developer = false;   // the developer's screenshot tool
  bool firstStart = false;  // the first world of the process: the pictures' order is set
};

// Registers every component and layout operation of the game (once a process, before layouts
// are read or checked).
void registerComponents();

// Wires the game on a new world and loads the first scene. False (logged) when the scene did
// not load or a developer's tool could not be added.
bool start(engine::World& world, const GameOptions& options);

// The screen on show, if any (none on the loading screen, in the demo, or before the game
// scene shows its first).
engine::GameObject* screenOnShow(engine::World& world);

}  // namespace game
