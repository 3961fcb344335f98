#pragma once
// What the engine asks of the platform beyond drawing and input: the time of day, opening a
// web or store page, quitting, capturing the screen and handing a photo to the device.
// Headless stand-ins record the calls.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0;
  double fraction = 0;  // of the current second, 0 up to (not including) 1

  // Seconds since midnight, the fraction included.
  double secondsOfDay() const { return hour * 3600.0 + minute * 60.0 + second + fraction; }
  // The time of day `seconds` after midnight, wrapped into one day.
  static TimeOfDay fromSeconds(double seconds);
};

class TimeOfDaySource {
 public:
  virtual ~TimeOfDaySource() = default;
  virtual TimeOfDay now() const = 0;
};

// The device's local clock, to the microsecond.
class SystemTimeOfDay : public TimeOfDaySource {
 public:
  TimeOfDay now() const override;
};

// The game's own clock: a fixed time of day at which the game starts, moved on by the game's
// time. Headless and scripted runs use it, so that whatever shows the time draws the same
// picture on every run of the same script.
class VirtualTimeOfDay : public TimeOfDaySource {
 public:
  VirtualTimeOfDay(TimeOfDay start, std::function<double()> elapsed)
      : start_(start), elapsed_(std::move(elapsed)) {}
  TimeOfDay now() const override;
  // 10:10:00, the hour a clock face looks friendliest at.
  static constexpr TimeOfDay DEFAULT_START{10, 10, 0, 0};

 private:
  TimeOfDay start_;
  std::function<double()> elapsed_;
};

class FixedTimeOfDay : public TimeOfDaySource {
 public:
  TimeOfDay value;
  TimeOfDay now() const override { return value; }
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool openUrl(std::string_view url) = 0;
};

// The languages the device's user prefers, best first, as locale tags ("fr-CA", "pt_BR", "de").
// The desktop asks SDL; a browser hands in its page's list.
class PreferredLocales {
 public:
  virtual ~PreferredLocales() = default;
  virtual std::vector<std::string> preferredLocales() const = 0;
};

class FixedLocales : public PreferredLocales {
 public:
  std::vector<std::string> locales;
  std::vector<std::string> preferredLocales() const override { return locales; }
};

class AppControl {
 public:
  virtual ~AppControl() = default;
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // Quits, and the run ends as failed (exit status 1): the game cannot go on (a broken layout).
  virtual void quitWithFault() { quit(); }
  virtual bool faulted() const { return false; }
};

// Pictures being made ready for drawing while the loading screen shows. The loading screen
// leaves only when every one is ready, so that play never waits for a rasteriser.
class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual int picturesReady() const = 0;
  virtual int picturesTotal() const = 0;
  bool allPicturesReady() const { return picturesReady() >= picturesTotal(); }
  // The pictures of these sprite paths may be shown soon (the screen a Next button, a level
  // card or play opens): a loader may read them ahead on worker threads, within a budget of
  // its own, so that the screen opens without reading. Each call adds to the earlier ones
  // until a new screen is shown; unknown paths are ignored.
  virtual void prefetch(const std::vector<std::string>& spritePaths) { (void)spritePaths; }
  // 0..1; 1 when there is nothing to load.
  float pictureProgress() const {
    const int total = picturesTotal();
    return total > 0 ? static_cast<float>(picturesReady()) / static_cast<float>(total) : 1.0f;
  }
};

class ScreenCapture {
 public:
  // Longest side of a capture in pixels by default (a build setting may change it).
  static constexpr int MAX_SIDE = 8192;
  virtual ~ScreenCapture() = default;
  // superSize multiplies the screen size (1 = as shown); the picture is made at the largest
  // multiplier up to superSize whose size fits maxSide().
  virtual bool capture(const std::filesystem::path& file, int superSize = 1) = 0;
  // What became of the last capture asked into `file`: still being written, written whole, or
  // failed (nothing new at that name: the disk was full, the folder cannot be written).
  enum class State { Unknown, Pending, Written, Failed };
  virtual State state(const std::filesystem::path& /*file*/) const { return State::Unknown; }

  int maxSide() const { return maxSide_; }
  void setMaxSide(int side) { maxSide_ = side > 0 ? side : MAX_SIDE; }

 private:
  int maxSide_ = MAX_SIDE;
};

// The size of a capture of a width x height view asked for at superSize times: the largest
// whole multiplier up to superSize whose long side fits maxSide; a view already larger than
// maxSide is scaled down to it, keeping its shape (with a warning).
struct CaptureSize {
  int width = 0, height = 0;
};
CaptureSize fitCaptureSize(int width, int height, int superSize, int maxSide);

// A copy of a saved photo handed out of the game to the device's user: the Pictures folder on
// a desktop, the share sheet or a download in a browser. Only ever called after the grown-ups'
// gate. `name` is the file name the user sees ("Sparkle Spa 3.png"); the platform may change it
// so that nothing of the user's is overwritten. False when nothing was handed out.
class PhotoExport {
 public:
  virtual ~PhotoExport() = default;
  virtual bool exportPhoto(const std::filesystem::path& photo, const std::string& name) = 0;
};

class RecordingPhotoExport : public PhotoExport {
 public:
  struct Call {
    std::filesystem::path photo;
    std::string name;
  };
  std::vector<Call> calls;
  bool exportPhoto(const std::filesystem::path& photo, const std::string& name) override {
    calls.push_back({photo, name});
    return true;
  }
};

class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;
  bool openUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
};

class RecordingAppControl : public AppControl {
 public:
  int quitCalls = 0;
  bool fault = false;
  void quit() override { ++quitCalls; }
  bool quitRequested() const override { return quitCalls > 0; }
  void quitWithFault() override {
    fault = true;
    quit();
  }
  bool faulted() const override { return fault; }
};

class RecordingScreenCapture : public ScreenCapture {
 public:
  std::vector<std::filesystem::path> files;
  std::vector<int> superSizes;
  bool capture(const std::filesystem::path& file, int superSize = 1) override {
    files.push_back(file);
    superSizes.push_back(superSize);
    return true;
  }
};

}  // namespace engine
