#pragma once
// The platform services on SDL: opening a web or store page, quitting, and screen captures.

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/Services.h"

namespace engine::platform {

// The system's own handler for the address (a browser, a store); never a shell.
class SdlUrlOpener : public UrlOpener {
 public:
  bool openUrl(std::string_view url) override;
};

// SDL_GetPreferredLocales: the system's language settings, as "fr-CA" or "de".
class SdlPreferredLocales : public PreferredLocales {
 public:
  std::vector<std::string> preferredLocales() const override;
};

// Quitting is asked for here and carried out by the frame loop, after the frame.
class SdlAppControl : public AppControl {
 public:
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  void quitWithFault() override { quit_ = fault_ = true; }
  bool faulted() const override { return fault_; }

 private:
  bool quit_ = false;
  bool fault_ = false;
};

// Captures of the game view (without the bars an extreme window shape has) to PNG.
//
// A picture is encoded into memory, written beside its file ("<file>.part"), flushed to the
// disk, checked (the file holds exactly the encoder's bytes: a full disk that takes part of a
// write and says nothing is caught here) and only then renamed over the file: a failed write
// leaves the old file as it was, nothing at the name of a new one, and one warning.
//
// What the game asks for during a frame is read once that frame is drawn, before it is
// presented: an accelerated renderer's back buffer is undefined after presenting. Reading the
// pixels is all the frame pays; scaling, encoding and writing the file happen on a writer
// thread, in the order asked, and are finished before the capture service goes away.
class SdlScreenCapture : public ScreenCapture {
 public:
  explicit SdlScreenCapture(SDL_Renderer* renderer);
  ~SdlScreenCapture() override;
  SdlScreenCapture(const SdlScreenCapture&) = delete;
  SdlScreenCapture& operator=(const SdlScreenCapture&) = delete;

  // The view in renderer pixels.
  void setView(SDL_Rect view) { view_ = view; }

  // Queued; read by the next flush().
  bool capture(const std::filesystem::path& file, int superSize = 1) override;
  // Reads what was asked for since the last flush; false if any frame could not be read.
  bool flush();
  // Reads the drawn frame now and hands it to the writer. superSize multiplies the view's size
  // (smoothly), at the largest multiplier that fits maxSide().
  bool save(const std::filesystem::path& file, int superSize = 1);
  size_t pending() const { return queued_.size(); }
  // Blocks until every picture handed to the writer is written (or has failed).
  void waitWritten();
  State state(const std::filesystem::path& file) const override;
  // How the writer's bytes reach the disk (tests: a disk that fills up); set before capturing.
  void setWriter(WriteFunction writer) { writeBytes_ = std::move(writer); }

  // The PNG of a surface, in memory; empty when it cannot be encoded whole.
  static std::string encodePng(SDL_Surface* surface);

 private:
  struct Request {
    std::filesystem::path file;
    int superSize = 1;
  };
  struct Job;
  void writerLoop();

  SDL_Renderer* renderer_;
  SDL_Rect view_{0, 0, 1280, 720};
  std::vector<Request> queued_;

  void setState(const std::filesystem::path& file, State state);

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::map<std::filesystem::path, State> states_;  // under mutex_
  WriteFunction writeBytes_;
  std::deque<std::unique_ptr<Job>> jobs_;
  bool writing_ = false;
  bool stopping_ = false;
  std::set<std::filesystem::path> cleanedFolders_;  // the writer's own
  std::thread writer_;
};

}  // namespace engine::platform
