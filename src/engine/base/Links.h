#pragma once
// Links out of the game: every web or store page the game opens goes through here. Only
// http, https and market links of printable ASCII leave; anything else is refused with a log
// line. On a desktop
// a market link becomes the store's web page for the same app. A gate (when one is set) stands
// before every link: the link leaves only once the gate lets it through. Every link that leaves
// is logged ("link: open ..."), so scripted runs and tests see it without a browser.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // before any "{id}", and every character of it may stand in a link.
  static bool storeWebPatternAllowed(std::string_view pattern);
  // A byte that has no business in a link: the C0 controls (0x00 to 0x1F), DEL and every byte
  // from 0x80 up, so every C1 control (U+0080 to U+009F, U+0085 among them) and
  // every other character outside printable ASCII, however it is encoded. A link that needs one
  // writes it percent-encoded.
  static bool hasForbiddenCharacter(std::string_view text);

  // A build setting's address that was found bad at start (a privacy page that is not a web
  // page, a store link of a bad package): a link to exactly it stays closed, logged with why.
  void refuse(std::string url, std::string why);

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
  std::vector<std::pair<std::string, std::string>> refused_;  // address, why
  std::unique_ptr<LinkGate> gate_;
};

}  // namespace engine
