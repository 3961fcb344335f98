#pragma once
// Links out of the game: every web or store page the game opens goes through here. Only
// http, https and market links leave; anything else is refused with a log line. On a desktop
// a market link becomes the store's web page for the same app. A gate (when one is set) stands
// before every link: the link leaves only once the gate lets it through. Every link that leaves
// is logged ("link: open ..."), so scripted runs and tests see it without a browser.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class UrlOpener;

// Something that must let a link through first (for instance a grown-up's check).
class LinkGate {
 public:
  virtual ~LinkGate() = default;
  // Called with the link that waits; `pass` sends it on. Never calling it drops the link.
  virtual void ask(const std::string& url, std::function<void()> pass) = 0;
};

class Links {
 public:
  static constexpr std::string_view MARKET_DETAILS = "market://details?id=";
  static constexpr std::string_view APP_ID_MARK = "{id}";

  explicit Links(UrlOpener* opener) : opener_(opener) {}
  void setOpener(UrlOpener* opener) { opener_ = opener; }

  // A desktop has no store app: market://details?id=X opens this pattern with "{id}" replaced
  // by X. Empty (the default, as on a phone): market links go out as they are. A pattern whose
  // result would not be an http(s) address (see storeWebPatternAllowed) is refused: false, and
  // market links then open nothing (each refused with a log line).
  bool setStoreWebPattern(std::string pattern);
  // No pattern can be trusted (a bad build setting): market links open nothing.
  void refuseStoreLinks();
  const std::string& storeWebPattern() const { return storeWebPattern_; }
  // Whatever replaces "{id}", the result is http or https: the scheme is the pattern's own,
  // before any "{id}", and nothing in it is a control character.
  static bool storeWebPatternAllowed(std::string_view pattern);
  // A character that has no business in a link (0x00 to 0x1F and 0x7F).
  static bool hasControlCharacter(std::string_view text);

  void setGate(std::unique_ptr<LinkGate> gate) { gate_ = std::move(gate); }
  LinkGate* gate() const { return gate_.get(); }

  // Checks the link, asks the gate, then opens it. False when the link was refused or the
  // platform could not open it; true when it left or waits at the gate.
  bool open(std::string_view url);

  // The scheme in lower case ("https"); none when the text has no valid scheme.
  static std::optional<std::string> scheme(std::string_view url);
  static bool allowedScheme(std::string_view url);
  // The address that actually leaves: the web page of a market link on a desktop, else url.
  // None when a market link has no web page (no identifier, not a details link, a refused
  // pattern).
  std::optional<std::string> destination(std::string_view url) const;

 private:
  bool send(const std::string& url);

  UrlOpener* opener_;
  std::string storeWebPattern_;
  bool storeLinksRefused_ = false;
  std::unique_ptr<LinkGate> gate_;
};

}  // namespace engine
