#pragma once
// The entry points every platform offers. Each folder beside this file (desktop/, web/,
// android/) defines all of them in its own files, on top of the SDL code they share (sdl/);
// CMake compiles one folder, chosen by SPA_PLATFORM. src/platform/README.md says what each one
// does on each platform and is the template for the next one.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/base/Services.h"

namespace engine::platform {

// --- The loop ---

// What the loop drives (the app): start() gives an exit code when there is nothing to play (a
// fault, a check run); frame() plays one frame and is false when the game ends; finish() tears
// down and gives the exit code.
class LoopedGame {
 public:
  virtual ~LoopedGame() = default;
  virtual std::optional<int> start() = 0;
  virtual bool frame() = 0;
  virtual int finish() = 0;
  // The platform paces the frames (the browser's animation frames): the game never sleeps.
  virtual void setPacedOutside(bool paced) = 0;
};

// Runs the game. The desktop (and a phone) loop here until the game ends and give its exit
// code; the browser hands the game to the page's animation frames and returns 0 at once, the
// game living on with the page.
int runLoop(std::unique_ptr<LoopedGame> game);

// --- The URL opener ---

// The platform's own way of opening a link (the desktop's opener program, SDL's on a phone, a
// new tab in the browser). Only the link service calls it, after its checks and the gate.
std::unique_ptr<UrlOpener> makeSystemUrlOpener();

// --- The photo export ---

// The platform's own way of handing a photo to the device's user (the Pictures folder on a
// desktop, the share sheet or a download in a browser). `folder`: where a desktop puts the
// photos instead of the user's Pictures folder (tests, a kiosk); a platform with no folder to
// choose ignores it.
std::unique_ptr<PhotoExport> makeSystemPhotoExport(const std::filesystem::path& folder = {});

// --- Platform tuning ---

// What the platform lets a run do.
struct Tuning {
  bool adverts = true;       // the advert networks can play (false: every run is ads-free)
  bool pictureCache = true;  // rasterised pictures kept on disk from one run to the next
  // Store links are web pages, held to the build's store web pattern (the desktop, the
  // browser); false where the store is an app of the device's own (a phone).
  bool storeLinksAreWebPages = true;
  // The device asks for less motion (the browser's prefers-reduced-motion; on a phone its
  // animator duration scale at 0), as it stands when asked: the game's calm motion follows it
  // unless a parent chose.
  bool reducedMotion = false;
};
Tuning tuning();

// At the very start of main(), before anything is allocated: the C library's settings.
void tuneProcess();
// The processors this process may run on (its affinity where the system has one), at least 1.
int processorCount();
// Bytes of the heap in use, or 0 where the C library cannot say.
size_t heapInUseBytes();

// --- Fonts ---

// The font texts are drawn in when the command line names none: the one the game ships in its
// assets, on every platform so far.
std::filesystem::path fontFile(const std::filesystem::path& assetRoot);

}  // namespace engine::platform
