#pragma once
// The platform services on SDL: opening a web or store page, quitting, and screen captures.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Services.h"

namespace engine::platform {

// The system's own handler for the address (a browser, a store); never a shell.
class SdlUrlOpener : public UrlOpener {
 public:
  bool openUrl(std::string_view url) override;
};

// Quitting is asked for here and carried out by the frame loop, after the frame.
class SdlAppControl : public AppControl {
 public:
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }

 private:
  bool quit_ = false;
};

// Captures of the game view (without the bars an extreme window shape has) to PNG.
//
// What the game asks for during a frame is written once that frame is drawn, before it is
// presented: an accelerated renderer's back buffer is undefined after presenting.
class SdlScreenCapture : public ScreenCapture {
 public:
  explicit SdlScreenCapture(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The view in renderer pixels.
  void setView(SDL_Rect view) { view_ = view; }

  // Queued; written by the next flush().
  bool capture(const std::filesystem::path& file, int superSize = 1) override;
  // Writes what was asked for since the last flush; false if any of it failed.
  bool flush();
  // Reads the drawn frame now and writes it. superSize scales the view's size (smoothly), capped
  // by ScreenCapture::MAX_SIDE.
  bool save(const std::filesystem::path& file, int superSize = 1);
  size_t pending() const { return queued_.size(); }

 private:
  struct Request {
    std::filesystem::path file;
    int superSize = 1;
  };
  SDL_Renderer* renderer_;
  SDL_Rect view_{0, 0, 1280, 720};
  std::vector<Request> queued_;
};

}  // namespace engine::platform
