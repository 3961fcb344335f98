#pragma once
// Opens links on a Linux desktop: the desktop's opener program is started directly with the
// link as its one argument (posix_spawn, no shell), so nothing in a link is ever read as a
// command. The game never waits for the opener: finished ones are collected at the next link.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Services.h"

namespace engine::platform {

class DesktopUrlOpener : public UrlOpener {
 public:
  static constexpr const char* DEFAULT_PROGRAM = "xdg-open";

  // program is looked up on PATH when it has no '/'.
  explicit DesktopUrlOpener(std::string program = DEFAULT_PROGRAM) : program_(std::move(program)) {}

  bool openUrl(std::string_view url) override;
  // Waits for every opener started so far (tests; the game never needs to).
  void waitForAll();

 private:
  void collectFinished();

  std::string program_;
  std::vector<int> running_;  // openers started and not yet collected
};

}  // namespace engine::platform
