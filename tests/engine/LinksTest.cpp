// Links out of the game: which schemes leave, how a desktop opens a market link, the gate.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"

namespace engine {
namespace {

// {id} marks the slot that takes the identifier of a market link; the store addresses expected
// below are this text with the slot filled.
const std::string WEB_PATTERN = "https://store.example/apps/details?id={id}";

// No store pattern is set here, so a market link has to reach the opener unchanged, just as a web
// link does. Each case builds its own opener, Links and log, so the counts belong to that one
// address.
TEST(LinksTest, OnlyHttpHttpsAndMarketLinksLeave) {
  struct Case {
    std::string url;
    bool leaves;
  };
  const std::vector<Case> cases = {
      {"https://sparklespa.example/privacy", true},
      {"http://sparklespa.example/privacy", true},
      {"HTTPS://sparklespa.example/", true},  // schemes have no case
      {"market://details?id=com.sparklespa.kids", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"tel:123", false},
      {"/usr/bin/xcalc", false},
      {"-a xterm", false},  // would read as an option, not a link
      {"sparklespa.example", false},
      {"", false},
      {"https ://x.example", false},
      {"https://x.example/\nrm -rf /", false},  // a control character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingUrlOpener opener;
    Links links(&opener);
    LogCapture log;
    EXPECT_EQ(links.open(c.url), c.leaves);
    EXPECT_EQ(opener.opened.size(), c.leaves ? 1u : 0u);
    if (c.leaves) {
      EXPECT_EQ(opener.opened[0], c.url);
      EXPECT_TRUE(log.contains("link: open " + c.url));
    } else {
      EXPECT_TRUE(log.contains("link: refused")) << "refused with a line";
      // A refusal writes exactly one warning, and the empty address gets its line as well.
      EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    }
  }
}

// With a pattern set, the id of a market link goes into each {id}, so a pattern with two slots
// gets a.b in both. A market link with an empty id, or a search without one, has nothing to fill
// the slot and is refused. Web links pass the pattern by, and an empty pattern leaves market links
// as they are.
TEST(LinksTest, ADesktopOpensTheStoresWebPageForAMarketLink) {
  struct Case {
    std::string pattern, url;
    std::optional<std::string> leaves;  // what reaches the opener; none: refused
  };
  const std::vector<Case> cases = {
      {WEB_PATTERN, "market://details?id=com.sparklespa.kids",
       "https://store.example/apps/details?id=com.sparklespa.kids"},
      {"https://s.example/{id}/about/{id}", "market://details?id=a.b", "https://s.example/a.b/about/a.b"},
      {WEB_PATTERN, "market://details?id=", std::nullopt},
      {WEB_PATTERN, "market://search?q=spa", std::nullopt},
      {WEB_PATTERN, "https://sparklespa.example/privacy", "https://sparklespa.example/privacy"},
      {"", "market://details?id=com.sparklespa.kids", "market://details?id=com.sparklespa.kids"},  // a phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + c.url);
    RecordingUrlOpener opener;
    Links links(&opener);
    links.setStoreWebPattern(c.pattern);
    // The capture starts after the pattern is set, so a refusal found in it comes from open().
    LogCapture log;
    links.open(c.url);
    if (c.leaves) {
      EXPECT_EQ(opener.opened, std::vector<std::string>{*c.leaves});
    } else {
      EXPECT_TRUE(opener.opened.empty());
      EXPECT_TRUE(log.contains("link: refused"));
    }
  }
}

// Each of the 33 characters goes into both addresses at three places, 198 links in all, and none
// may reach the opener.
TEST(LinksTest, EveryControlCharacterIsRefusedWhereverItStands) {
  std::vector<char> controls;
  for (int c = 0x00; c <= 0x1f; ++c) controls.push_back(char(c));
  controls.push_back(char(0x7f));
  ASSERT_EQ(controls.size(), 33u);
  for (const std::string& base : {std::string("https://x.example/page"), std::string("market://details?id=a.b")}) {
    for (char c : controls) {
      // At the end, in the middle, and in the identifier that a store pattern would carry on.
      for (size_t at : {base.size(), base.size() / 2, base.find('/') + 1}) {
        std::string url = base;
        // The count form of insert can put even a zero character into the string, and what follows
        // it is still part of the address. A check that stopped at the first zero would miss it.
        url.insert(at, 1, c);
        SCOPED_TRACE(base + " with 0x" + std::to_string(int(static_cast<unsigned char>(c))) + " at " + std::to_string(at));
        RecordingUrlOpener opener;
        Links links(&opener);
        // Without the character this pattern would turn the market address into a web page and let
        // it leave, so the refusal has to hold on that path too.
        links.setStoreWebPattern(WEB_PATTERN);
        LogCapture log;
        EXPECT_FALSE(links.open(url));
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(log.contains("link: refused a link with a control character: only http, https and market links leave the game"));
      }
    }
  }
}

// A refused pattern is not the same as an empty one: after the refusal market links open nothing,
// while an empty pattern lets them out unchanged. The scheme has to stand in the pattern itself,
// in either case of letters, and control characters are refused here as they are in links.
TEST(LinksTest, AStorePatternThatWouldNotMakeAWebAddressIsRefusedAndMarketLinksThenOpenNothing) {
  struct Case {
    std::string pattern;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {WEB_PATTERN, true},
      {"HTTP://s.example/{id}", true},
      {"file:///tmp/{id}", false},
      {"{id}", false},  // the identifier would be the whole address
      {"{id}://s.example/", false},
      {"javascript:alert('{id}')", false},
      {"market://details?id={id}", false},
      {"https://s.example/{id}\n", false},
      {std::string("https://s.example/{id}") + char(0x7f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    RecordingUrlOpener opener;
    Links links(&opener);
    EXPECT_EQ(links.setStoreWebPattern(c.pattern), c.allowed);
    LogCapture log;
    const bool left = links.open("market://details?id=com.sparklespa.kids");
    EXPECT_EQ(left, c.allowed);
    EXPECT_EQ(opener.opened.size(), c.allowed ? 1u : 0u);
    if (!c.allowed) {
      EXPECT_TRUE(opener.opened.empty()) << "not even the market link as it is";
      EXPECT_TRUE(log.contains("link: refused \"market://details?id=com.sparklespa.kids\": no store web page for it"));
    }
    // This stands after the count check because it sends one more address to the opener.
    EXPECT_EQ(links.open("https://sparklespa.example/privacy"), true) << "web links are not the pattern's";
  }
  RecordingUrlOpener opener;
  Links links(&opener);
  // Brings about the state a refused pattern leaves, without trying a pattern first.
  links.refuseStoreLinks();
  EXPECT_FALSE(links.open("market://details?id=com.sparklespa.kids"));
  EXPECT_TRUE(opener.opened.empty());
}

// A gate that answers nothing by itself: it notes the address and keeps the callback, so the test
// decides when the link may go.
struct HeldGate : LinkGate {
  std::vector<std::string> asked;
  std::function<void()> pass;
  void ask(const std::string& url, std::function<void()> p) override {
    asked.push_back(url);
    // Only the newest callback is kept; a second ask before pass() would replace the first.
    pass = std::move(p);
  }
};

TEST(LinksTest, AGateHoldsEveryLinkUntilItLetsItThroughAndRefusedLinksNeverReachIt) {
  RecordingUrlOpener opener;
  Links links(&opener);
  links.setStoreWebPattern(WEB_PATTERN);
  auto gate = std::make_unique<HeldGate>();
  // setGate takes the ownership, so the test keeps a plain pointer to look inside. It is read only
  // before setGate(nullptr) below.
  HeldGate* held = gate.get();
  links.setGate(std::move(gate));
  LogCapture log;
  EXPECT_FALSE(links.open("file:///etc/passwd"));
  EXPECT_TRUE(held->asked.empty());
  // True means the link was accepted, not that it has left: the opener is still empty until pass()
  // runs.
  EXPECT_TRUE(links.open("market://details?id=com.sparklespa.kids"));
  ASSERT_EQ(held->asked.size(), 1u);
  EXPECT_EQ(held->asked[0], "https://store.example/apps/details?id=com.sparklespa.kids") << "the gate sees where it goes";
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_FALSE(log.contains("link: open"));
  held->pass();
  EXPECT_EQ(opener.opened, held->asked);
  EXPECT_TRUE(log.contains("link: open https://store.example/apps/details?id=com.sparklespa.kids"));
  links.setGate(nullptr);
  links.open("https://sparklespa.example/privacy");
  EXPECT_EQ(opener.opened.size(), 2u) << "without a gate a link leaves at once";
}

}  // namespace
}  // namespace engine
