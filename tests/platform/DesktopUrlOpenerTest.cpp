// The desktop opener is started directly with the link as one argument: no shell reads it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "platform/desktop/DesktopUrlOpener.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopUrlOpenerTest, ALinkWithQuotesAndSemicolonsReachesTheOpenerAsOneArgument) {
  const fs::path dir = fs::temp_directory_path() / ("spa-opener-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "args.txt", marker = dir / "pwned";
  // A stand-in opener that writes the count of its arguments and each one on a line.
  const fs::path opener = dir / "opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);

  const std::string url = "https://x.example/?a=1;touch " + marker.string() + "&b=\"q\"'s'$(touch " +
                          marker.string() + ")`touch " + marker.string() + "`";
  engine::platform::DesktopUrlOpener desktop(opener.string());
  engine::Links links(&desktop);
  engine::LogCapture log;
  ASSERT_TRUE(links.open(url));
  desktop.waitForAll();
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker)) << "nothing in the link ran";
  fs::remove_all(dir);
}

TEST(DesktopUrlOpenerTest, AnOpenerThatIsNotThereIsOneWarning) {
  engine::platform::DesktopUrlOpener desktop("/nonexistent/opener");
  engine::LogCapture log;
  EXPECT_FALSE(desktop.openUrl("https://x.example/"));
  EXPECT_TRUE(log.contains("link: cannot start /nonexistent/opener"));
}

}  // namespace
