/*
 * Each opener is a child process whose pid stays in running_ until waitpid reaps it, without
 * blocking in collectFinished or blocking in waitForAll.
 */
#include "platform/desktop/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

namespace engine::platform {

void DesktopUrlOpener::collectFinished() {
  // With WNOHANG, waitpid gives 0 while the child still runs, so only that pid is kept.
  std::erase_if(running_, [](int pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;  // done, or not ours to wait for any more
  });
}

bool DesktopUrlOpener::openUrl(std::string_view url) {
  collectFinished();
  std::string program = program_;
  // argv needs writable, null-terminated strings, which a string_view does not promise, hence the
  // copies.
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int fault = program.find('/') == std::string::npos
                        ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawn returns its error number directly; success means the opener started, not that the
  // link opened.
  if (fault != 0) {
    Log::warning("link: cannot start " + program_ + ": " + std::strerror(fault));
    return false;
  }
  running_.push_back(pid);
  return true;
}

void DesktopUrlOpener::waitForAll() {
  for (int pid : running_) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  running_.clear();
}

}  // namespace engine::platform

#include "platform/Platform.h"

namespace engine::platform {

std::unique_ptr<UrlOpener> makeSystemUrlOpener() { return std::make_unique<DesktopUrlOpener>(); }

}  // namespace engine::platform
