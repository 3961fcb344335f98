// Links out of the game: which schemes leave, how a desktop opens a market link, the gate.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"

namespace engine {
namespace {

const std::string WEB_PATTERN = "https://store.example/apps/details?id={id}";

// No store pattern is set in this test, so a market link reaches the opener as it is.
TEST(LinksTest, OnlyHttpHttpsAndMarketLinksLeave) {
  struct Case {
    std::string url;
    bool leaves;
  };
  // The refused ones cover other schemes, a path, a bare host with no scheme, the empty string,
  // and a space that splits the scheme from its colon.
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
    // A new opener and a new Links for each case keep the counts below to one link. The opener is
    // declared first because Links holds on to its address and must be destroyed before it.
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
      EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    }
  }
}

// With a pattern set, a market link is rewritten before it leaves, and one that gives no
// identifier is refused instead of being passed on raw.
TEST(LinksTest, ADesktopOpensTheStoresWebPageForAMarketLink) {
  struct Case {
    std::string pattern, url;
    std::optional<std::string> leaves;  // what reaches the opener; none: refused
  };
  // Both {id} marks of the second pattern are filled in. An empty id and a search link have
  // nothing to fill in, web links skip the pattern, and an empty pattern turns the rewriting off.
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
    LogCapture log;
    links.open(c.url);
    if (c.leaves) {
      // Comparing the whole list checks the address and also that it was opened just once.
      EXPECT_EQ(opener.opened, std::vector<std::string>{*c.leaves});
    } else {
      EXPECT_TRUE(opener.opened.empty());
      EXPECT_TRUE(log.contains("link: refused"));
    }
  }
}

// Every byte outside printable ASCII: the C0 controls, DEL, every C1 control
// (raw, and as UTF-8, U+0085 the next line among them), letters of other scripts that can make
// one address look like another, and the marks that turn text around.
TEST(LinksTest, EveryControlCharacterAndEveryCharacterOutsidePrintableAsciiIsRefusedWhereverItStands) {
  // The trace prints what instead of bytes, since many of these bytes cannot be read in a test
  // report.
  struct Insert {
    std::string bytes;
    std::string what;
  };
  std::vector<Insert> inserts;
  // Writes a byte as two hex digits, high four bits first: 0x9f splits into 9 and 15 and gives
  // "0x9F".
  auto hex = [](int b) {
    static const char* HEX = "0123456789ABCDEF";
    return std::string("0x") + HEX[b >> 4] + HEX[b & 15];
  };
  // The count-and-character constructor is needed for 0x00: a string made from a C literal would
  // end at that byte and insert nothing.
  for (int c = 0x00; c <= 0x1f; ++c) inserts.push_back({std::string(1, char(c)), "C0 " + hex(c)});
  inserts.push_back({"\x7f", "DEL"});
  for (int c = 0x80; c <= 0x9f; ++c) {
    inserts.push_back({std::string(1, char(c)), "raw C1 " + hex(c)});
    // UTF-8 writes U+0080 to U+009F as 0xC2 followed by a byte equal to the code point, so U+0085
    // is C2 85. The substr(2) drops "0x" for the label.
    inserts.push_back({std::string("\xc2") + char(c), "C1 U+00" + hex(c).substr(2) + " as UTF-8"});
  }
  for (int c = 0xa0; c <= 0xff; ++c) inserts.push_back({std::string(1, char(c)), "byte " + hex(c)});
  inserts.push_back({"\xc3\xa9", "an e with an accent"});
  inserts.push_back({"\xd0\xb0", "a Cyrillic a"});
  inserts.push_back({"\xef\xbd\x8f", "a fullwidth o"});
  inserts.push_back({"\xe2\x80\x8b", "a zero-width space"});
  inserts.push_back({"\xe2\x80\xae", "a right-to-left override"});
  inserts.push_back({"\xef\xbb\xbf", "a byte order mark"});
  inserts.push_back({"\xf0\x9f\x98\x80", "an emoji"});
  // The sum follows the groups above: 32 C0 controls, DEL, 32 C1 controls in two forms each, 96
  // high bytes and 7 named characters. A group that loses entries stops the test here instead of
  // quietly checking less.
  ASSERT_EQ(inserts.size(), 32u + 1 + 64 + 96 + 7);

  // One base leaves as it is and the other goes through the store pattern, so the refusal has to
  // hold on both paths.
  for (const std::string& base :
       {std::string("https://x.example/page"), std::string("market://details?id=a.b")}) {
    for (const Insert& in : inserts) {
      // At the end, in the middle, in the host and in the identifier a store pattern would carry on.
      for (size_t at : {base.size(), base.size() / 2, base.find('/') + 2}) {
        // For the web link the positions are 22, 11 and 8: the end, inside the host, and just
        // before the host's first letter.
        std::string url = base;
        url.insert(at, in.bytes);
        SCOPED_TRACE(base + " with " + in.what + " at " + std::to_string(at));
        RecordingUrlOpener opener;
        Links links(&opener);
        // With a valid pattern both base links would leave, so a refusal can only come from the
        // inserted bytes.
        links.setStoreWebPattern(WEB_PATTERN);
        LogCapture log;
        EXPECT_FALSE(links.open(url));
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(
            log.contains("link: refused a link with a control character or a character outside printable "
                         "ASCII: only http, https and market links leave the game"));
        // The refusal never echoes the link: the log line stays one line of plain text.
        EXPECT_FALSE(log.contains(url));
      }
    }
  }
  // Every printable ASCII byte is a link's (a space too: the opener gets the link as one argument).
  std::string printable;
  // The loop stops at 0x7e because the next byte, 0x7f, is DEL and is refused.
  for (int c = 0x20; c <= 0x7e; ++c) printable += char(c);
  EXPECT_FALSE(Links::hasForbiddenCharacter(printable));
  RecordingUrlOpener opener;
  Links links(&opener);
  // A percent-encoded accent is plain ASCII in the link, so %C3%A9 passes where the raw bytes C3
  // A9 are refused.
  EXPECT_TRUE(links.open("https://x.example/a%20b%C3%A9?q=~!*'();:@&=+$,/?#[]"));
  // A store pattern with any of them cannot be set.
  for (const Insert& in : inserts) {
    SCOPED_TRACE("a pattern with " + in.what);
    EXPECT_FALSE(links.setStoreWebPattern("https://s.example/" + in.bytes + "{id}"));
  }
}

// A refused pattern differs from an empty one: after an empty pattern a market link goes out as it
// is, after a refused one it does not go out at all.
TEST(LinksTest, AStorePatternThatWouldNotMakeAWebAddressIsRefusedAndMarketLinksThenOpenNothing) {
  struct Case {
    std::string pattern;
    bool allowed;
  };
  // The address must already begin with http or https before {id} is filled in, so a pattern whose
  // scheme comes from the identifier is refused too.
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
    // The capture starts after the pattern is set, so the checks below see only what open()
    // writes.
    LogCapture log;
    const bool left = links.open("market://details?id=com.sparklespa.kids");
    EXPECT_EQ(left, c.allowed);
    EXPECT_EQ(opener.opened.size(), c.allowed ? 1u : 0u);
    if (!c.allowed) {
      EXPECT_TRUE(opener.opened.empty()) << "not even the market link as it is";
      EXPECT_TRUE(log.contains(
          "link: refused \"market://details?id=com.sparklespa.kids\": no store web page for it"));
    }
    EXPECT_EQ(links.open("https://sparklespa.example/privacy"), true) << "web links are not the pattern's";
  }
  RecordingUrlOpener opener;
  Links links(&opener);
  // Closes market links directly, with no pattern tried first.
  links.refuseStoreLinks();
  EXPECT_FALSE(links.open("market://details?id=com.sparklespa.kids"));
  EXPECT_TRUE(opener.opened.empty());
}

// Stores the link and its callback instead of deciding, so a test can look at the state in between
// and then call pass itself. A second ask overwrites pass, so only the latest link can be let
// through.
struct HeldGate : LinkGate {
  std::vector<std::string> asked;
  std::function<void()> pass;
  void ask(const std::string& url, std::function<void()> p) override {
    asked.push_back(url);
    pass = std::move(p);
  }
};

TEST(LinksTest, AGateHoldsEveryLinkUntilItLetsItThroughAndRefusedLinksNeverReachIt) {
  RecordingUrlOpener opener;
  Links links(&opener);
  links.setStoreWebPattern(WEB_PATTERN);
  auto gate = std::make_unique<HeldGate>();
  // Ownership moves to links in setGate, so this plain pointer is the test's only way to the gate
  // and is good only while links keeps it.
  HeldGate* held = gate.get();
  links.setGate(std::move(gate));
  LogCapture log;
  EXPECT_FALSE(links.open("file:///etc/passwd"));
  EXPECT_TRUE(held->asked.empty());
  // True means the link was accepted and handed to the gate, not that it has been opened: the
  // opener is still empty below.
  EXPECT_TRUE(links.open("market://details?id=com.sparklespa.kids"));
  ASSERT_EQ(held->asked.size(), 1u);
  EXPECT_EQ(held->asked[0], "https://store.example/apps/details?id=com.sparklespa.kids")
      << "the gate sees where it goes";
  EXPECT_TRUE(opener.opened.empty());
  // The open line belongs to the moment the link leaves, so a link still held by the gate has
  // none.
  EXPECT_FALSE(log.contains("link: open"));
  held->pass();
  EXPECT_EQ(opener.opened, held->asked);
  EXPECT_TRUE(log.contains("link: open https://store.example/apps/details?id=com.sparklespa.kids"));
  // This takes the gate away from links, so held is not used from here on.
  links.setGate(nullptr);
  links.open("https://sparklespa.example/privacy");
  EXPECT_EQ(opener.opened.size(), 2u) << "without a gate a link leaves at once";
}

// A build setting found bad at start: its exact link stays closed with why; others still leave.
TEST(LinksTest, AnAddressRefusedAtStartStaysClosedEvenPastTheGate) {
  RecordingUrlOpener opener;
  Links links(&opener);
  links.setStoreWebPattern(WEB_PATTERN);
  auto gate = std::make_unique<HeldGate>();
  HeldGate* held = gate.get();
  links.setGate(std::move(gate));
  // The second argument is the reason, and the log line carries it after the quoted link.
  links.refuse("https:evil", "settings.json's privacyPolicyUrl is not an http or https address");
  // The refusal is matched against the link as given to open(), before the pattern could turn it
  // into a web address.
  links.refuse("market://details?id=com.spa&referrer=x",
               "settings.json's packageIdentifier is not a package identifier");
  LogCapture log;
  EXPECT_FALSE(links.open("https:evil"));
  EXPECT_TRUE(log.contains(
      "link: refused \"https:evil\": settings.json's privacyPolicyUrl is not an http or https address"));
  EXPECT_FALSE(links.open("market://details?id=com.spa&referrer=x"));
  EXPECT_TRUE(log.contains("packageIdentifier is not a package identifier"));
  EXPECT_TRUE(held->asked.empty()) << "the gate never sees a refused link";
  EXPECT_TRUE(links.open("https://sparklespa.example/privacy"));
  // The gate has been asked once, for the privacy link, so pass is that link's callback.
  held->pass();
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://sparklespa.example/privacy"});
}

}  // namespace
}  // namespace engine
